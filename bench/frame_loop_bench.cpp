// Frame-loop cost: one Tick over N live behaviours whose Update does almost nothing. The per-behaviour
// figure ("ns_per_behaviour") is the engine's own overhead of visiting and calling one behaviour.

#include <benchmark/benchmark.h>

#include "engine/core/behaviour.h"
#include "engine/testing/world.h"

namespace {

using namespace tovak::engine;

struct Spinner : Behaviour {
  int frames = 0;
  void Update() override { ++frames; }
};

void BM_TickPerBehaviour(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  testing::World world(5.0);  // 5 ms frames: no fixed step every frame
  for (int i = 0; i < count; ++i) world.Create("spinner")->AddComponent<Spinner>();
  world.Step();  // runs every Start once
  for (auto _ : state) world.Step();
  state.counters["ns_per_behaviour"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TickPerBehaviour)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
