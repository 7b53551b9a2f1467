// One whole headless frame of the road-crossing screen at its busiest: Jorrin's 20-lane road with every
// lane's car on its loop, the chicken crossing lane after lane, kill cars at 2,500 units/s with their
// contacts, the second-chance popup refused, collects paid through the reward-collect popup and the road
// reset after each round. A frame is 1/60 s of the manual clock.
//
//   BM_ChickenRoadScreenFrame   every frame of that cycle, the landing, dying and paying ones included
//                               (budget: 0.25 ms); allocs_per_frame counts operator new over them
//   BM_ChickenRoadSteadyFrame   the chicken waits on a lane mid-road while the other lanes' cars run
//                               their loops; the shell has finished with the last round (the balance's
//                               roll to the win, the account's timed save of it) before the timing
//                               resumes. Every frame is timed; steady_allocs_per_frame counts operator new
//                               over the steady ones, those in which no tween is made (no car sets off on
//                               its next run or its pause, no fish set off). The road's own work
//                               allocates nothing there; what little it counts is the shell's timers
//                               (the account's 5 s save timer starting again, a tooltip hiding).
//                               allocs_per_frame counts them over every frame: each tween the engine
//                               makes is a heap block of its own
//   BM_ChickenRoadFrameFloor    the plain-C++ floor: 20 cars stepped along their lanes and checked
//                               against one character's box
//
// Read the ratios to the floor.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "allocation_counter.h"
#include "engine/testing/log_capture.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"
#include "game/account/account_view_model.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/runtime/game_module_registry.h"
#include "game/foundation/sampling/random_distribution.h"
#include "game/games/chickenroad/chicken_road_main_menu.h"
#include "game/games/chickenroad/chicken_road_module.h"
#include "game/mainmenu/finish_menu.h"
#include "game/mainmenu/reward_collect.h"
#include "game/mainmenu/reward_popup_layouts.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/startup/game_module_setup.h"
#include "game/shell/startup/startup_test_util.h"

namespace {

using namespace tovak;
using GameState = game::ChickenRoadMachine::GameState;

constexpr int32_t kRoad = 2;  // 20 lanes
constexpr int kCollectAfter = 6;
constexpr int kStandOn = 4;              // the lane the steady frames wait on (lane 4 of 20)
constexpr int kSteadyWindowFrames = 240;  // steady frames timed per stand, well inside the shell's 5 s save interval

class BusiestRoadScreen {
 public:
  BusiestRoadScreen()
      : run(game::TovakApp::Jorrin,
            game::startup_test::StoredReturningPlayer(10'000'000, {{"scc", 100}, {"lubi", 2}, {"lurfibb", {2, 2, 2}}})) {}

  bool Start(benchmark::State& state) {
    game::GameModuleRegistry::Add(game::ChickenRoadModule());
    game::RegisterRunGameModule(game::TovakApp::Jorrin);
    game::RegisterRewardPopupLayouts();
    run.BuildScene();
    if (run.StepUntil([&] { return run.FirstChangeTo(game::MenuType::Main) >= 0; }, 300))
      menu = dynamic_cast<game::ChickenRoadMainMenu*>(run.scene.mainMenu);
    if (!menu) {
      state.SkipWithError("the road-crossing screen did not start");
      return false;
    }
    run.world->SetFrameMs(1000.0 / 60);
    game::Raise(game::BoardIndexChangedEvent(kRoad));
    if (!run.StepUntil([&] { return menu->IsMachineReady() && menu->machine->TotalLaneCount() == 20; }, 600)) {
      state.SkipWithError("the 20-lane road did not become ready");
      return false;
    }
    // The deaths are drawn from seeded sources, so every run plays the same rounds.
    for (size_t k = 0; k < menu->machine->ActiveLanes().size(); ++k)
      menu->machine->ActiveLanes()[k]->Model()->EnsureDeathSampler().SetUniformSource(
          game::MakeSeededUniformSource(100 + k));
    // Warm-up rounds: every pool, popup and Box2D block the frames need is made here.
    for (int frame = 0; frame < 60 * 60; ++frame) Play(), run.world->Step();
    return true;
  }

  // The player's move for this frame, as a person plays: start, step on, collect, dismiss.
  void Play() {
    game::ChickenRoadMachine& machine = *menu->machine;
    const game::MenuType current = game::MenuManager::Service()->CurrentMenu();
    if (game::MenuManager::Service()->IsNavigating()) return;
    if (current == game::MenuType::RewardCollect) {
      if (auto* popup = dynamic_cast<game::RewardCollect*>(game::MenuManager::Service()->GetMenu(current)))
        popup->OnCollectButtonClick(false);
    } else if (current == game::MenuType::Finish) {
      if (auto* popup = dynamic_cast<game::FinishMenu*>(game::MenuManager::Service()->GetMenu(current))) popup->OnRejectButtonClick();
    } else if (current == game::MenuType::Main) {
      if (!menu->IsGameRunning() && menu->IsMachineReady()) menu->Play(false);
      else if (machine.CurrentState() == GameState::Idle)
        machine.CurrentLaneIndex() + 1 >= kCollectAfter ? menu->OnCollectButtonClick() : menu->OnMoveButtonClick();
    } else if (current != game::MenuType::None) {
      // Whatever else the rounds bring up (a level-up, a second chance, an offer) is closed.
      game::MenuManager::ReturnPreviousMenu();
    }
  }

  // Untimed: plays on until the chicken stands still on a lane of the middle of the road, then lets the
  // shell finish with the rounds before it (the balance's roll, the timed save and its serialisation).
  bool StandMidRoad() {
    const bool standing = run.StepUntil([&] {
      game::ChickenRoadMachine& machine = *menu->machine;
      if (game::MenuManager::Service()->CurrentMenu() == game::MenuType::Main && machine.CurrentState() == GameState::Idle &&
          machine.CurrentLaneIndex() + 1 == kStandOn)
        return true;
      Play();
      return false;
    }, 60 * 60 * 10);
    if (!standing) return false;
    run.StepFor(1500);
    if (const game::AccountViewModel* account = menu->Account(); account && account->DataChanged())
      run.StepUntil([&] { return !account->DataChanged(); }, 60 * 10);
    run.StepFor(300);
    return menu->machine->CurrentState() == GameState::Idle;
  }

  game::startup_test::StartupWorld run;
  game::ChickenRoadMainMenu* menu = nullptr;
};

// The tween made last that still runs; another one after a frame means the frame made one.
const void* NewestTween() {
  const void* newest = nullptr;
  if (engine::detail::TweenManager* manager = engine::detail::TweenManager::Existing())
    manager->ForEach([&](const engine::detail::TweenCore& tween) {
      newest = &tween;
      return true;
    });
  return newest;
}

[[gnu::noinline]] void TimedFrame(game::startup_test::StartupWorld& run) { run.world->Step(); }

void BM_ChickenRoadScreenFrame(benchmark::State& state) {
  engine::testing::LogCapture quiet;  // the start-up's expected warnings
  BusiestRoadScreen screen;
  if (!screen.Start(state)) return;
  long allocations = 0;
  int64_t frames = 0, rounds = 0;
  engine::Subscription finished = game::EventBus::Instance().Get<game::FinishEvent>().Subscribe([&](const game::FinishEvent&) { ++rounds; });
  for (auto _ : state) {
    state.PauseTiming();
    screen.Play();
    state.ResumeTiming();
    const long start = bench::Allocations();
    TimedFrame(screen.run);
    allocations += bench::Allocations() - start;
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["rounds"] = static_cast<double>(rounds);
}
BENCHMARK(BM_ChickenRoadScreenFrame)->Unit(benchmark::kMicrosecond)->MinTime(5);

void BM_ChickenRoadSteadyFrame(benchmark::State& state) {
  engine::testing::LogCapture quiet;
  BusiestRoadScreen screen;
  if (!screen.Start(state)) return;
  long allocations = 0, steadyAllocations = 0;
  int64_t frames = 0, steadyFrames = 0;
  int window = kSteadyWindowFrames;
  for (auto _ : state) {
    if (window >= kSteadyWindowFrames) {
      state.PauseTiming();
      screen.menu->OnCollectButtonClick();  // ends the stand; the next one is a new round
      if (!screen.StandMidRoad()) {
        state.SkipWithError("the chicken did not reach the middle of the road");
        break;
      }
      window = 0;
      state.ResumeTiming();
    }
    state.PauseTiming();
    const void* newest = NewestTween();
    state.ResumeTiming();
    const long start = bench::Allocations();
    TimedFrame(screen.run);
    const long made = bench::Allocations() - start;
    allocations += made;
    ++frames;
    ++window;
    state.PauseTiming();
    if (NewestTween() == newest) {
      steadyAllocations += made;
      ++steadyFrames;
    }
    state.ResumeTiming();
  }
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
  state.counters["steady_allocs_per_frame"] = steadyFrames ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : 0;
  state.counters["steady_frames"] = static_cast<double>(steadyFrames);
}
BENCHMARK(BM_ChickenRoadSteadyFrame)->Unit(benchmark::kMicrosecond)->MinTime(2);

void BM_ChickenRoadFrameFloor(benchmark::State& state) {
  constexpr int kCars = 20;
  std::mt19937 random(7);
  std::vector<float> y(kCars), speed(kCars);
  for (int car = 0; car < kCars; ++car) {
    y[car] = 700;
    speed[car] = std::uniform_real_distribution<float>(200, 600)(random);
  }
  int touches = 0;
  for (auto _ : state) {
    for (int car = 0; car < kCars; ++car) {
      y[car] -= speed[car] / 60;
      if (y[car] < -700) y[car] = 700;
      touches += car == 3 && y[car] < 135 && y[car] > -135;
    }
    benchmark::DoNotOptimize(y.data());
    benchmark::DoNotOptimize(touches);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ChickenRoadFrameFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
