// One whole headless frame of the Twist screen of Sorvik (the app's packaged configuration) over its
// start-up (StartupWorld): spins follow one another with the timing paused between them, and every frame
// of a spin is timed: the reel scrolling, the frames where the rings move and an instant reward pays, and
// the collect that pays the rings every fifth spin.
//
//   BM_TwistScreenFrame   the engine frame of the screen (budget: 0.25 ms); mean_ns, p99_ns and worst_ns
//                         over every timed frame; allocs_per_steady_frame over the frames where the reel
//                         scrolls without a step starting; paying_frames counts the timed frames that paid
//   BM_TwistFrameFloor    the plain-C++ floor: three cells moved and three ring fills eased
//
// Read the ratio of the two.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>

#include "allocation_counter.h"
#include "engine/testing/log_capture.h"
#include "game/foundation/runtime/game_module_registry.h"
#include "game/games/twist/twist_menu.h"
#include "game/games/twist/twist_module.h"
#include "game/mainmenu/reward_collect.h"
#include "game/mainmenu/reward_popup_layouts.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/startup/game_module_setup.h"
#include "game/shell/startup/startup_test_util.h"
#include "game/tutorial/tutorial_events.h"
#include "latency_samples.h"

namespace {

using namespace tovak;

[[gnu::noinline]] void TimedFrame(game::startup_test::StartupWorld& run) { run.world->Step(); }

class BusiestTwistScreen {
 public:
  BusiestTwistScreen() : run(game::TovakApp::Sorvik, game::startup_test::StoredReturningPlayer(100000000)) {}

  bool Start(benchmark::State& state) {
    game::GameModuleRegistry::Add(game::TwistModule());
    game::RegisterRunGameModule(game::TovakApp::Sorvik);
    game::RegisterRewardPopupLayouts();
    game::RegisterTutorialEvents();
    run.BuildScene();
    if (run.StepUntil([&] { return run.FirstChangeTo(game::MenuType::Main) >= 0; }, 300))
      menu = dynamic_cast<game::TwistMenu*>(run.scene.mainMenu);
    if (!menu || !run.StepUntil([&] { return menu->machine && menu->machine->IsReadyToUse(); }, 600)) {
      state.SkipWithError("the Twist screen did not start");
      return false;
    }
    run.world->SetFrameMs(1000.0 / 60.0);
    for (int warmUp = 0; warmUp < 6; ++warmUp) {
      Next();
      run.StepUntil([&] { return !menu->IsSpinInProgress(); }, 3000);
    }
    Next();
    return true;
  }

  // Before a timed frame: a shown reward collected, every fifth spin the rings collected, the next spin.
  void NextFrame(benchmark::State& state) {
    if (Popup() || !menu->IsSpinInProgress()) {
      state.PauseTiming();
      Next();
      state.ResumeTiming();
    }
  }

  game::startup_test::StartupWorld run;
  game::TwistMenu* menu = nullptr;

 private:
  game::RewardCollect* Popup() const {
    if (run.scene.menuManager->CurrentMenu() != game::MenuType::RewardCollect) return nullptr;
    auto* popup = dynamic_cast<game::RewardCollect*>(game::MenuManager::Service()->GetMenu(game::MenuType::RewardCollect));
    return popup && popup->CurrentArgs() ? popup : nullptr;
  }
  void Next() {
    if (game::RewardCollect* popup = Popup()) popup->OnCollectButtonClick(false);
    run.StepFor(300);
    if (++spins_ % 5 == 0) {
      menu->OnAllPayoutClicked();
      run.StepFor(300);
      if (game::RewardCollect* popup = Popup()) popup->OnCollectButtonClick(false);
      run.StepFor(600);
    }
    menu->Play(false);
  }
  int spins_ = 0;
};

void BM_TwistScreenFrame(benchmark::State& state) {
  engine::testing::LogCapture quiet;  // the start-up's expected warnings
  BusiestTwistScreen screen;
  if (!screen.Start(state)) return;
  bench::LatencySamples samples(state);
  long steadyAllocations = 0;
  int64_t steadyFrames = 0, payingFrames = 0;
  for (auto _ : state) {
    screen.NextFrame(state);
    const bool spinningBefore = screen.menu->machine->twister->IsSpinning();
    const int64_t paidBefore = screen.menu->PaidTotal();
    const long allocationsBefore = bench::Allocations();
    samples.Time([&] { TimedFrame(screen.run); });
    const long allocated = bench::Allocations() - allocationsBefore;
    if (spinningBefore && screen.menu->machine->twister->IsSpinning()) {
      steadyAllocations += allocated;
      ++steadyFrames;
    }
    payingFrames += screen.menu->PaidTotal() != paidBefore;
  }
  samples.Report(state);
  state.counters["allocs_per_steady_frame"] = steadyFrames ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : -1;
  state.counters["steady_frames"] = static_cast<double>(steadyFrames);
  state.counters["paying_frames"] = static_cast<double>(payingFrames);
}
BENCHMARK(BM_TwistScreenFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_TwistFrameFloor(benchmark::State& state) {
  float cells[3] = {170, 0, -170}, fills[3] = {0, 0, 0};
  float t = 0;
  for (auto _ : state) {
    t = t >= 1 ? 0 : t + 1.0f / 30.0f;
    for (int c = 0; c < 3; ++c) cells[c] = 170.0f - 170.0f * static_cast<float>(c) - 170.0f * t;
    for (int r = 0; r < 3; ++r) fills[r] = -(std::cos(std::numbers::pi_v<float> * t) - 1) / 2 * static_cast<float>(r + 1) / 8.0f;
    benchmark::DoNotOptimize(cells);
    benchmark::DoNotOptimize(fills);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TwistFrameFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
