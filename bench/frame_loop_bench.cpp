// Frame-loop cost per hook called, beside its floor in the same program: a plain loop that calls a
// virtual Update() on as many heap objects. The engine runs one Tick over N live behaviours whose type
// overrides only Update (so one hook per behaviour and frame) and hooks it does not override must cost
// nothing; read "ns_per_hook" of BM_EngineFrame against BM_PlainVirtualUpdate (the engine's target is
// within 1.5 times). "allocs_per_frame" must read 0: a steady frame allocates nothing.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/allocation_counter.h"
#include "engine/core/behaviour.h"
#include "engine/testing/world.h"

namespace {

using namespace tovak::engine;


struct Spinner : Behaviour {
  int frames = 0;
  void Update() override { ++frames; }
};

// The floor: what a hand-written game loop over polymorphic objects does.
struct PlainUpdatable {
  virtual ~PlainUpdatable() = default;
  virtual void Update() = 0;
};
struct PlainSpinner : PlainUpdatable {
  int frames = 0;
  void Update() override { ++frames; }
};
// A second type in the loop keeps the compiler from turning the virtual call into a guessed direct one.
struct PlainIdler : PlainUpdatable {
  void Update() override {}
};

void SetCounters(benchmark::State& state, int count, long allocations) {
  const double frames = static_cast<double>(state.iterations());
  state.counters["ns_per_hook"] =
      benchmark::Counter(frames * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
}

void BM_PlainVirtualUpdate(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<std::unique_ptr<PlainUpdatable>> objects;
  for (int i = 0; i < count; ++i) {
    if (i == count / 2)
      objects.push_back(std::make_unique<PlainIdler>());
    else
      objects.push_back(std::make_unique<PlainSpinner>());
  }
  const long before = tovak::bench::Allocations();
  for (auto _ : state) {
    for (auto& object : objects) object->Update();
    benchmark::ClobberMemory();
  }
  SetCounters(state, count, tovak::bench::Allocations() - before);
}
// 1,000 behaviours fit the engine's frame in a core's own cache; 10,000 do not (the plain objects do).
BENCHMARK(BM_PlainVirtualUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_EngineFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  testing::World world(5.0);  // 5 ms frames: a fixed step every fourth frame, with no FixedUpdate to call
  for (int i = 0; i < count; ++i) world.Create("spinner")->AddComponent<Spinner>();
  world.Step(8);  // runs every Start and lets the engine's buffers reach their steady size
  const long before = tovak::bench::Allocations();
  for (auto _ : state) world.Step();
  SetCounters(state, count, tovak::bench::Allocations() - before);
}
BENCHMARK(BM_EngineFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
