#pragma once
// Times whole headless frames of a game screen that a bench's screen object plays on: before each timed
// frame, with the timing paused, the screen's Drive() gives the player's input; then one engine frame
// runs. Reports "mean_ns", "median_ns", "p99_ns" and "worst_ns" per frame and "allocs_per_frame"
// (operator new over the timed frames). The screen needs `run` (a StartupWorld) and `Drive()`.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "allocation_counter.h"
#include "latency_samples.h"

namespace tovak::bench {

// One timed frame, kept out of line so that a profiler can be pointed at the timed frames alone.
template <class World>
[[gnu::noinline]] void StepDrivenFrame(World& run) {
  run.world->Step();
}

template <class Screen>
void TimeDrivenRoundFrames(benchmark::State& state, Screen& screen) {
  LatencySamples frames(state);
  long allocations = 0;
  int64_t count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    screen.Drive();
    state.ResumeTiming();
    const long before = Allocations();
    frames.Time([&] { StepDrivenFrame(screen.run); });
    allocations += Allocations() - before;
    ++count;
  }
  if (count > 0) state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(count);
  frames.Report(state);
}

}  // namespace tovak::bench
