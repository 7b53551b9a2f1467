// One whole headless frame of the Plinko game screen with 100 chips in flight (plinko_screen_bench_util.h
// sets it up and says which frames are timed): the chips' replay, Box2D's step with the peg, slot and
// zone contacts, the spawner's completion checks, the tweens and the UI.
//
//   BM_PlinkoScreenFrame   the engine frame of the screen (budget: 0.25 ms)
//   BM_PlinkoFrameFloor    the plain-C++ floor: 100 points stepped along arrays of recorded points
//
// Read the ratio of the two; allocs_per_frame counts operator new over the timed frames and must be 0.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "allocation_counter.h"
#include "engine/core/math.h"
#include "engine/testing/log_capture.h"
#include "game/games/plinko/plinko_machine_test_util.h"
#include "plinko_screen_bench_util.h"

namespace {

using namespace tovak;

// One timed frame, kept out of line so that a profiler can be pointed at the timed frames alone
// (perf report --parent, callgrind --toggle-collect).
[[gnu::noinline]] void TimedFrame(game::startup_test::StartupWorld& run) { run.world->Step(); }

void BM_PlinkoScreenFrame(benchmark::State& state) {
  engine::testing::LogCapture quiet;  // the start-up's expected warnings
  bench::BusiestPlinkoScreen screen;
  if (!screen.Start(state)) return;
  long allocations = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    screen.NextFrame(state);
    const long before = bench::Allocations();
    TimedFrame(screen.run);
    allocations += bench::Allocations() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["landed_early"] = screen.landed;  // chips that reached a slot inside a measured window: 0
}
BENCHMARK(BM_PlinkoScreenFrame)->Unit(benchmark::kMicrosecond);

void BM_PlinkoFrameFloor(benchmark::State& state) {
  constexpr int kChips = bench::BusiestPlinkoScreen::kChips;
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
