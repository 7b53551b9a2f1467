// One whole headless frame of the Limbo game screen during its rounds: a started Caddow over its
// stand-ins on its packaged configuration, round after round on the 10x board at target 2: the counter
// running up to the roll with the ball rising, the result colour, the ball's exit, the win effect and the
// frame that pays. The timing pauses while a finished round's popup is closed and the next round starts.
//
//   BM_LimboScreenFrame   the engine frame of the screen in a round (budget: 0.25 ms)
//   BM_LimboFrameFloor    the plain-C++ floor: the counter's value, text and ball height computed alone
//
// Read the ratio of the two; allocs_per_steady_frame counts operator new over the timed frames of the
// counter's run (past the spin's stored-batch save) and must be 0; allocs_per_frame counts every timed
// frame, the outcome's save, the pay, its analytics and the account's save among them;
// allocs_per_idle_frame those of the screen between rounds (the shell's own share).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "allocation_counter.h"
#include "latency_samples.h"
#include "engine/testing/log_capture.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/runtime/game_module_registry.h"
#include "game/games/limbo/limbo_menu.h"
#include "game/games/limbo/limbo_module.h"
#include "game/mainmenu/reward_collect.h"
#include "game/mainmenu/reward_popup_layouts.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/startup/game_module_setup.h"
#include "game/shell/startup/startup_test_util.h"

namespace {

using namespace tovak;

// Frames after a spin by which its stored batch's save (every draw, on the thread pool) is back.
constexpr int32_t kSpinSettleFrames = 10;

[[gnu::noinline]] void TimedFrame(game::startup_test::StartupWorld& run) { run.world->Step(); }

void BM_LimboScreenFrame(benchmark::State& state) {
  engine::testing::LogCapture quiet;  // the start-up's expected warnings
  game::startup_test::StartupWorld run(game::TovakApp::Caddow, game::startup_test::StoredReturningPlayer(1'000'000'000));
  game::RegisterRewardPopupLayouts();
  game::GameModuleRegistry::Add(game::LimboModule());
  game::RegisterRunGameModule(game::TovakApp::Caddow);
  run.BuildScene();
  game::LimboMenu* menu = nullptr;
  if (run.StepUntil([&] { return run.FirstChangeTo(game::MenuType::Main) >= 0; }, 400))
    menu = dynamic_cast<game::LimboMenu*>(run.scene.mainMenu);
  if (!menu || !run.StepUntil([&] { return menu->IsMachineReady(); }, 2000)) {
    state.SkipWithError("the Limbo screen did not start");
    return;
  }
  auto* targets = menu->ControlGroup()->targetSelectionController.get();
  while (targets->CurrentTarget() < 2) targets->plusButton->Click();
  auto nextRound = [&] {
    for (int i = 0; i < 6 && game::MenuManager::Service()->CurrentMenu() != game::MenuType::Main; ++i) {
      if (auto* collect = dynamic_cast<game::RewardCollect*>(game::MenuManager::Service()->GetMenu(game::MenuManager::Service()->CurrentMenu())))
        collect->OnCollectButtonClick(false);
      else game::MenuManager::ReturnPreviousMenu();
      run.StepUntil([&] { return !game::MenuManager::Service()->IsNavigating(); }, 300);
    }
    run.StepUntil([&] { return menu->IsMachineReady(); }, 400);
    menu->Play(false);
  };
  for (int warm = 0; warm < 5; ++warm) {
    nextRound();
    run.StepUntil([&] { return !menu->IsRolling(); }, 600);
  }
  const long idleBefore = bench::Allocations();
  for (int i = 0; i < 100; ++i) run.Step();
  state.counters["allocs_per_idle_frame"] = static_cast<double>(bench::Allocations() - idleBefore) / 100;
  nextRound();
  bench::LatencySamples samples(state);
  long allocations = 0, steadyAllocations = 0;
  int64_t frames = 0, steadyFrames = 0;
  int32_t roundFrames = 0;
  for (auto _ : state) {
    if (!menu->IsRolling()) {
      state.PauseTiming();
      nextRound();
      roundFrames = 0;
      state.ResumeTiming();
    }
    // Steady: the counter counting, once the spin's stored batch has been saved (its first frames).
    const bool steady = ++roundFrames > kSpinSettleFrames && menu->multiplierController->IsCounting();
    const long before = bench::Allocations();
    samples.Time([&] { TimedFrame(run); });
    const long made = bench::Allocations() - before;
    allocations += made;
    ++frames;
    if (steady) {
      steadyAllocations += made;
      ++steadyFrames;
    }
  }
  samples.Report(state);
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["allocs_per_steady_frame"] = static_cast<double>(steadyAllocations) / static_cast<double>(std::max<int64_t>(steadyFrames, 1));
  state.counters["rounds"] = menu->RoundsFinished();
}
BENCHMARK(BM_LimboScreenFrame)->Unit(benchmark::kMicrosecond);

void BM_LimboFrameFloor(benchmark::State& state) {
  float t = 0;
  char text[16];
  for (auto _ : state) {
    t = t >= 1.5f ? 0 : t + 0.016f;
    const float shown = std::nearbyint(t / 1.5f * 4 * 100) / 100;
    std::snprintf(text, sizeof text, "x%.2f", static_cast<double>(shown));
    const float height = std::fmin(shown / 4, 1.0f) * 120 + 3 * std::sin(t * 9);
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(height);
  }
}
BENCHMARK(BM_LimboFrameFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
