// One whole headless frame of the Plinko game screen with 100 chips in flight: the app started over
// its stand-ins (StartupWorld) on Corvane's packaged configuration, the screen's 17-slot board built
// (168 pegs), and 100 chips dropped at once, each replaying a recorded path. A frame is 20 ms of the
// manual clock, one fixed step: the chips' replay, Box2D's step with the peg, slot and zone contacts,
// the spawner's completion checks, the tweens and the UI. The timing pauses while a new batch of chips
// is dropped and while the board is idle, so only frames with every chip of the batch on the board are
// measured, and a batch is measured over its first frames only, before any chip reaches its slot.
// The pause also lets the account's timed save of the last batch's winnings (every 5 s while changed)
// run: it serialises the whole account, which is the account's cost, not the screen's, so the timed
// frames start right after it and end well before the next one.
//
//   BM_PlinkoScreenFrame   the engine frame of the screen (budget: 0.25 ms)
//   BM_PlinkoFrameFloor    the plain-C++ floor: 100 points stepped along arrays of recorded points
//
// Read the ratio of the two; allocs_per_frame counts operator new over the timed frames and must be 0.
// Without packaged recorded paths the chips replay straight synthetic paths into their slots.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "allocation_counter.h"
#include "engine/core/math.h"
#include "engine/testing/log_capture.h"
#include "game/account/account_view_model.h"
#include "game/foundation/events/observer.h"
#include "game/foundation/runtime/game_module_registry.h"
#include "game/games/plinko/plinko_machine_test_util.h"
#include "game/games/plinko/plinko_main_menu.h"
#include "game/games/plinko/plinko_module.h"
#include "game/shell/game_manager.h"
#include "game/shell/game_module_setup.h"
#include "game/shell/startup_test_util.h"

namespace {

using namespace tovak;

constexpr int kChips = 100;
constexpr int32_t kBoard = 2;  // 16 rows
constexpr double kFrameMs = 20;
// Frames measured per batch: the chips are all still falling (every path is longer than this).
constexpr int kFramesPerBatch = 60;
constexpr int kWarmUpBatches = 3;

// The screen of a started Corvane, its largest board ready; null when it did not get there.
game::PlinkoMainMenu* StartScreen(game::startup_test::StartupWorld& run) {
  game::GameModuleRegistry::Add(game::PlinkoModule());
  game::RegisterRunGameModule(game::TovakApp::Corvane);
  run.BuildScene();
  if (!run.StepUntil([&] { return run.FirstChangeTo(game::MenuType::Main) >= 0; }, 300)) return nullptr;
  auto* menu = dynamic_cast<game::PlinkoMainMenu*>(run.scene.mainMenu);
  auto* machine = menu ? dynamic_cast<game::PlinkoMachineCore*>(menu->machine.get()) : nullptr;
  if (!machine || !run.StepUntil([&] { return !machine->IsLoadingPathData(); }, 300)) return nullptr;
  if (!machine->PathData()) machine->SetPathData(game::plinko_test::StraightPaths({8, 12, 16}));
  run.world->SetFrameMs(kFrameMs);
  game::Raise(game::PlayerDataUpdateRequestEvent("lubi", kBoard));
  game::Raise(game::BoardIndexChangedEvent(kBoard));
  if (!run.StepUntil([&] { return menu->IsMachineReady() && machine->RowCount() == 16; }, 2000)) return nullptr;
  return menu;
}

// One timed frame, kept out of line so that a profiler can be pointed at the timed frames alone
// (perf report --parent, callgrind --toggle-collect).
[[gnu::noinline]] void TimedFrame(game::startup_test::StartupWorld& run) { run.world->Step(); }

void BM_PlinkoScreenFrame(benchmark::State& state) {
  engine::testing::LogCapture quiet;  // the start-up's expected warnings
  game::startup_test::StartupWorld run(game::TovakApp::Corvane);
  game::PlinkoMainMenu* menu = StartScreen(run);
  if (!menu) {
    state.SkipWithError("the Plinko screen did not become ready");
    return;
  }
  auto* machine = dynamic_cast<game::StandardPlinkoMachine*>(menu->machine.get());
  if (!machine) {
    state.SkipWithError("the screen carries another machine");
    return;
  }
  int landed = 0;
  engine::Subscription landing = game::Observer::Instance().Get<game::SlotCollectedChipEvent>().Subscribe(
      [&](const game::SlotCollectedChipEvent&) { ++landed; });
  int framesSinceDrop = 0;
  auto drop = [&] {
    landed = 0;
    framesSinceDrop = 0;
    game::Raise(game::FreeBallsEarnedEvent(kChips));  // a bulk play: no bet, so the balance never runs out
    run.Step();                                       // the drop loops' first frame
  };

  game::AccountViewModel* account = run.scene.gameManager ? run.scene.gameManager->Account() : nullptr;
  auto settle = [&] {
    run.StepUntil([&] { return !menu->IsGameRunning(); }, 2000);
    run.StepFor(1500);  // the balance display's roll to the batch's winnings ends first
    // The timed save of the winnings; its serialisation runs on the pool and comes back a few frames on.
    if (account && account->DataChanged()) {
      run.StepUntil([&] { return !account->DataChanged(); }, 400);
      run.StepFor(200);
    }
  };

  // Warm-up batches: every pool, buffer and Box2D block the frames need is made here, and most pegs
  // build the flash they replay on every later hit.
  for (int batch = 0; batch < kWarmUpBatches; ++batch) {
    drop();
    settle();
  }
  drop();

  long allocations = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    if (framesSinceDrop >= kFramesPerBatch || landed > 0) {
      state.PauseTiming();
      settle();
      drop();
      state.ResumeTiming();
    }
    const long before = bench::Allocations();
    TimedFrame(run);
    allocations += bench::Allocations() - before;
    ++frames;
    ++framesSinceDrop;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["landed_early"] = landed;  // chips that reached a slot inside a measured window: 0
}
BENCHMARK(BM_PlinkoScreenFrame)->Unit(benchmark::kMicrosecond);

void BM_PlinkoFrameFloor(benchmark::State& state) {
  const auto paths = game::plinko_test::StraightPaths({16});
  const auto& slots = paths->RowData->front().PathData;
  std::vector<const std::vector<engine::Vector2>*> chipPaths;
  for (int chip = 0; chip < kChips; ++chip)
    chipPaths.push_back(&slots[static_cast<size_t>(chip) % slots.size()].Paths.front().Points);
  std::vector<size_t> next(kChips, 0);
  std::vector<engine::Vector2> positions(kChips);
  for (auto _ : state) {
    for (int chip = 0; chip < kChips; ++chip) {
      const auto& points = *chipPaths[static_cast<size_t>(chip)];
      size_t& index = next[static_cast<size_t>(chip)];
      positions[static_cast<size_t>(chip)] = points[index];
      index = index + 1 == points.size() ? 0 : index + 1;
    }
    benchmark::DoNotOptimize(positions.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlinkoFrameFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
