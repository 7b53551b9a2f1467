// One whole headless frame of the race screen of Istvel (the app's packaged configuration, six horses)
// over its start-up (StartupWorld): races are bet on and started one after another with the timing
// paused, and every frame from the start to the next betting phase is timed: the running frames (the
// horses along their paths, the scrolling track, the leader and its bet button), and the frames where the
// race finishes, the photo finish holds, the result pays and the horses run off.
//
//   BM_RaceScreenFrame   the engine frame of the screen (budget: 0.25 ms); mean_ns, p99_ns and worst_ns
//                        over every timed frame; allocs_per_steady_frame over the running frames that
//                        change no state, and allocating_steady_frames how many of them allocated (the
//                        screen's own code allocates in none; what does is a game::Timer of the frame
//                        around it that starts its count again, a few frames a minute); paying_frames
//                        counts the timed frames that paid
//   BM_RaceFrameFloor    the plain-C++ floor: six piecewise-linear paths evaluated and the leader found
//
// Read the ratio of the two.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "allocation_counter.h"
#include "engine/testing/log_capture.h"
#include "game/account/account_view_model.h"
#include "game/foundation/runtime/game_module_registry.h"
#include "game/games/horserace/car_race_main_menu.h"
#include "game/games/horserace/horse_race_module.h"
#include "game/mainmenu/reward_collect.h"
#include "game/mainmenu/reward_popup_layouts.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/startup/game_manager.h"
#include "game/shell/startup/game_module_setup.h"
#include "game/shell/startup/startup_test_util.h"
#include "latency_samples.h"

namespace {

using namespace tovak;

[[gnu::noinline]] void TimedFrame(game::startup_test::StartupWorld& run) { run.world->Step(); }

class BusiestRaceScreen {
 public:
  BusiestRaceScreen() : run(game::TovakApp::Istvel, game::startup_test::StoredReturningPlayer(100000000)) {}

  bool Start(benchmark::State& state) {
    game::GameModuleRegistry::Add(game::HorseRaceModule());
    game::RegisterRunGameModule(game::TovakApp::Istvel);
    game::RegisterRewardPopupLayouts();
    run.BuildScene();
    if (run.StepUntil([&] { return run.FirstChangeTo(game::MenuType::Main) >= 0; }, 300))
      menu = dynamic_cast<game::CarRaceMainMenu*>(run.scene.mainMenu);
    if (!menu) {
      state.SkipWithError("the race screen did not start");
      return false;
    }
    run.world->SetFrameMs(1000.0 / 60.0);
    // Every pool, view and buffer the frames need is made by the warm-up races.
    for (int warmUp = 0; warmUp < 3; ++warmUp) {
      BetAndStart();
      run.StepUntil([&] {
        if (game::RewardCollect* popup = Popup()) popup->OnCollectButtonClick(false);
        return menu->CurrentState() == game::HorseMenuStates::InBet && !Popup();
      }, 3000);
    }
    BetAndStart();
    return true;
  }

  // Before a timed frame: the collect of a shown reward, or the next race once the last one is over.
  void NextFrame(benchmark::State& state) {
    if (Popup() || menu->CurrentState() == game::HorseMenuStates::InBet) {
      state.PauseTiming();
      if (game::RewardCollect* popup = Popup()) popup->OnCollectButtonClick(false);
      run.StepFor(200);
      if (menu->CurrentState() == game::HorseMenuStates::InBet && !Popup()) BetAndStart();
      state.ResumeTiming();
    }
  }

  game::startup_test::StartupWorld run;
  game::CarRaceMainMenu* menu = nullptr;

 private:
  game::RewardCollect* Popup() const {
    if (run.scene.menuManager->CurrentMenu() != game::MenuType::RewardCollect) return nullptr;
    auto* popup = dynamic_cast<game::RewardCollect*>(game::MenuManager::Service()->GetMenu(game::MenuType::RewardCollect));
    return popup && popup->CurrentArgs() ? popup : nullptr;
  }
  // A bet on every horse, so every race pays; then the race, through its start pause. The account's
  // timed save of the bets (every 5 s while changed) serialises the whole account, which is the account's
  // cost, not the screen's: it runs here, before the timed frames.
  void BetAndStart() {
    for (size_t i = 0; i < menu->betButtons.size(); ++i) menu->betButtons[i]->OnBetClicked();
    game::AccountViewModel* account = run.scene.gameManager ? run.scene.gameManager->Account() : nullptr;
    if (account && account->DataChanged()) {
      run.StepUntil([&] { return !account->DataChanged(); }, 600);
      run.StepFor(200);
    }
    menu->Play(false);
    run.StepUntil([&] { return menu->CurrentState() == game::HorseMenuStates::Run; }, 600);
    run.Step();
  }
};

void BM_RaceScreenFrame(benchmark::State& state) {
  engine::testing::LogCapture quiet;  // the start-up's expected warnings
  BusiestRaceScreen screen;
  if (!screen.Start(state)) return;
  bench::LatencySamples samples(state);
  long steadyAllocations = 0;
  int64_t steadyFrames = 0, allocatingFrames = 0, payingFrames = 0;
  for (auto _ : state) {
    screen.NextFrame(state);
    const game::HorseMenuStates before = screen.menu->CurrentState();
    const game::RaceState trackBefore = screen.menu->horseRaceManager->State();
    const long allocationsBefore = bench::Allocations();
    samples.Time([&] { TimedFrame(screen.run); });
    const long allocated = bench::Allocations() - allocationsBefore;
    const bool steady = before == game::HorseMenuStates::Run && trackBefore == game::RaceState::RUN &&
                        screen.menu->horseRaceManager->State() == game::RaceState::RUN;
    if (steady) {
      steadyAllocations += allocated;
      allocatingFrames += allocated > 0;
      ++steadyFrames;
    }
    payingFrames += before != game::HorseMenuStates::Result && screen.menu->CurrentState() == game::HorseMenuStates::Result;
  }
  samples.Report(state);
  state.counters["allocs_per_steady_frame"] = steadyFrames ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : -1;
  state.counters["allocating_steady_frames"] = static_cast<double>(allocatingFrames);
  state.counters["steady_frames"] = static_cast<double>(steadyFrames);
  state.counters["paying_frames"] = static_cast<double>(payingFrames);
}
BENCHMARK(BM_RaceScreenFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_RaceFrameFloor(benchmark::State& state) {
  constexpr int kHorses = 6, kParts = 6;
  std::vector<std::vector<float>> paths(kHorses, std::vector<float>(kParts));
  for (int h = 0; h < kHorses; ++h)
    for (int p = 0; p < kParts; ++p) paths[static_cast<size_t>(h)][static_cast<size_t>(p)] = 0.15f * static_cast<float>(p + 1) + 0.01f * static_cast<float>(h);
  std::vector<float> positions(kHorses);
  float t = 0;
  for (auto _ : state) {
    t = t >= 1 ? 0 : t + 1.0f / 480.0f;
    int leader = 0;
    for (int h = 0; h < kHorses; ++h) {
      const auto& path = paths[static_cast<size_t>(h)];
      const float at = t * kParts;
      const int part = at >= kParts ? kParts - 1 : static_cast<int>(at);
      const float from = part == 0 ? 0 : path[static_cast<size_t>(part - 1)];
      positions[static_cast<size_t>(h)] = from + (path[static_cast<size_t>(part)] - from) * (at - static_cast<float>(part));
      if (positions[static_cast<size_t>(h)] > positions[static_cast<size_t>(leader)]) leader = h;
    }
    benchmark::DoNotOptimize(leader);
    benchmark::DoNotOptimize(positions.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RaceFrameFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
