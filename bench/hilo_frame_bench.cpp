// One whole headless frame of the Hi-Lo game screen during its rounds: a started Brivet over its stand-ins
// on its packaged configuration, round after round of one bet on the likelier side, then a collect: the
// card's deal-in tweens, the frames where a step's outcome lands (the card dealt, the offer, the strip)
// and the frame that pays. The timing pauses while a round's popup is closed and the next round starts.
//
//   BM_HiloScreenFrame   the engine frame of the screen in a round (budget: 0.25 ms)
//   BM_HiloFrameFloor    the plain-C++ floor: a card's position, turn and alpha stepped alone
//
// Read the ratio of the two; allocs_per_steady_frame counts operator new over the timed frames where no
// step landed and no round ended and must be 0; allocs_per_frame counts every timed frame.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "allocation_counter.h"
#include "latency_samples.h"
#include "engine/testing/log_capture.h"
#include "game/foundation/runtime/game_module_registry.h"
#include "game/games/hilo/hilo_menu.h"
#include "game/games/hilo/hilo_module.h"
#include "game/games/shared/cell_game_popups.h"
#include "game/mainmenu/reward_collect.h"
#include "game/mainmenu/reward_popup_layouts.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/startup/game_module_setup.h"
#include "game/shell/startup/startup_test_util.h"
#include "game/tutorial/tutorial_events.h"

namespace {

using namespace tovak;

[[gnu::noinline]] void TimedFrame(game::startup_test::StartupWorld& run) { run.world->Step(); }

void BM_HiloScreenFrame(benchmark::State& state) {
  engine::testing::LogCapture quiet;  // the start-up's expected warnings
  game::startup_test::StartupWorld run(game::TovakApp::Brivet, game::startup_test::StoredReturningPlayer(1'000'000'000));
  game::RegisterRewardPopupLayouts();
  game::RegisterTutorialEvents();
  game::GameModuleRegistry::Add(game::HiloModule());
  game::RegisterRunGameModule(game::TovakApp::Brivet);
  run.BuildScene();
  game::HiloMainMenu* menu = nullptr;
  if (run.StepUntil([&] { return run.FirstChangeTo(game::MenuType::Main) >= 0; }, 400))
    menu = dynamic_cast<game::HiloMainMenu*>(run.scene.mainMenu);
  if (!menu || !run.StepUntil([&] { return menu->IsMachineReady(); }, 2000)) {
    state.SkipWithError("the Hi-Lo screen did not start");
    return;
  }
  game::HiloMachine* machine = menu->machine.get();
  auto closePopups = [&] {
    for (int i = 0; i < 6 && game::MenuManager::Service()->CurrentMenu() != game::MenuType::Main; ++i) {
      game::BaseMenu* shown = game::MenuManager::Service()->GetMenu(game::MenuManager::Service()->CurrentMenu());
      if (auto* fail = dynamic_cast<game::MineFailMenu*>(shown)) fail->OnRejectButtonClick();
      else if (auto* collect = dynamic_cast<game::RewardCollect*>(shown)) collect->OnCollectButtonClick(false);
      else game::MenuManager::ReturnPreviousMenu();
      run.StepUntil([&] { return !game::MenuManager::Service()->IsNavigating(); }, 300);
    }
  };
  // The next action of the scripted player: a new round, its bet, or its collect.
  auto act = [&] {
    if (!menu->InRound()) {
      closePopups();
      if (menu->IsMachineReady()) menu->Play(false);
    } else if (!menu->IsMovingNextCard() && !machine->IsMoving()) {
      if (machine->PreviousMultipliers().empty()) {
        const int32_t table = machine->CurrentCard()->Id();
        const bool lower = machine->FindIdsMeetsConditionFor(game::HiloBetType::LowerOrSame, table).size() >
                           machine->FindIdsMeetsConditionFor(game::HiloBetType::HigherOrSame, table).size();
        menu->MoveNext(static_cast<int32_t>(lower ? game::HiloBetType::LowerOrSame : game::HiloBetType::HigherOrSame));
      } else {
        menu->OnCollectButtonClicked();
      }
    }
  };
  for (int warm = 0; warm < 600; ++warm) {
    act();
    run.Step();
  }
  bench::LatencySamples samples(state);
  long allocations = 0, steadyAllocations = 0;
  int64_t frames = 0, steadyFrames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    act();
    const size_t won = machine->PreviousMultipliers().size();
    const size_t deck = machine->RemainingCardIds().size();
    const int32_t finished = menu->RoundsFinished();
    // A step lands over several frames: its outcome, the dealt card leaving the deck, and the frame the
    // card settles in and the offer for it is made, where the machine stops moving.
    const bool moving = machine->IsMoving();
    state.ResumeTiming();
    const long before = bench::Allocations();
    samples.Time([&] { TimedFrame(run); });
    const long made = bench::Allocations() - before;
    allocations += made;
    ++frames;
    if (machine->PreviousMultipliers().size() == won && machine->RemainingCardIds().size() == deck && menu->RoundsFinished() == finished && machine->IsMoving() == moving) {
      steadyAllocations += made;
      ++steadyFrames;
    }
  }
  samples.Report(state);
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["allocs_per_steady_frame"] = static_cast<double>(steadyAllocations) / static_cast<double>(std::max<int64_t>(steadyFrames, 1));
  state.counters["rounds"] = menu->RoundsFinished();
}
BENCHMARK(BM_HiloScreenFrame)->Unit(benchmark::kMicrosecond);

void BM_HiloFrameFloor(benchmark::State& state) {
  float t = 0;
  for (auto _ : state) {
    t = t >= 0.4f ? 0 : t + 0.016f;
    const float x = -360 * (1 - std::fmin(t / 0.3f, 1.0f));
    const float turn = 3 - 6 * std::sin(std::fmin(t / 0.4f, 1.0f) * 1.5707964f);
    const float alpha = std::fmin(t / 0.2f, 1.0f);
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(turn);
    benchmark::DoNotOptimize(alpha);
  }
}
BENCHMARK(BM_HiloFrameFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
