// The cost of stepping N running tweens (N = 5,000) in one frame, beside the plain-C++ floor: a loop over
// N records that eases the same out-quad curve and writes the value through a pointer. BM_TweenStep
// steps the tween manager alone (floats through a getter/setter, and transforms' local positions);
// BM_FrameWithTweens runs a whole engine frame with them, next to BM_FrameWithoutTweens. "ns_per_tween"
// is the cost of one tween per frame; "allocs_per_frame" counts heap allocations while stepping (it
// must stay 0). Read the tween figures as ratios against the floor of the same run.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/testing/world.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"

#include "bench/allocation_counter.h"

namespace {

using namespace tovak::engine;

constexpr double kFrameSeconds = 1.0 / 60.0;

// Endless yoyo tweens of N floats, or of N transforms' local positions.
struct Tweens {
  testing::World world;
  std::vector<float> values;
  Tweens(int count, bool transforms) : values(static_cast<size_t>(count)) {
    for (int i = 0; i < count; ++i) {
      const float duration = 0.5f + 0.001f * static_cast<float>(i % 500);
      if (transforms) {
        Transform* t = world.Create("Item")->transform();
        tween::LocalMoveTo(t, {100, 50, 0}, duration).SetLoops(-1, LoopType::Yoyo);
      } else {
        float* v = &values[static_cast<size_t>(i)];
        tween::To([v] { return *v; }, [v](float x) { *v = x; }, 100.0f, duration).SetLoops(-1, LoopType::Yoyo);
      }
    }
    world.Step(2);  // every tween has started
  }
};

void Report(benchmark::State& state, long allocationsBefore) {
  state.counters["allocs_per_frame"] = static_cast<double>(tovak::bench::Allocations() - allocationsBefore) /
                                       static_cast<double>(state.iterations());
  state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TweenStep(benchmark::State& state) {
  Tweens tweens(static_cast<int>(state.range(0)), state.range(1) != 0);
  auto& manager = detail::TweenManager::Current();
  int64_t frame = Time::frameCount();
  const long before = tovak::bench::Allocations();
  for (auto _ : state) manager.Step(kFrameSeconds, kFrameSeconds, ++frame);
  Report(state, before);
  benchmark::DoNotOptimize(tweens.values.data());
}
BENCHMARK(BM_TweenStep)->ArgNames({"tweens", "transforms"})->Args({5000, 0})->Args({5000, 1})->Unit(benchmark::kMicrosecond);

void BM_FrameWithTweens(benchmark::State& state) {
  Tweens tweens(static_cast<int>(state.range(0)), false);
  const long before = tovak::bench::Allocations();
  for (auto _ : state) tweens.world.Step();
  Report(state, before);
}
BENCHMARK(BM_FrameWithTweens)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithoutTweens(benchmark::State& state) {
  testing::World world;
  world.Step(2);
  for (auto _ : state) world.Step();
}
BENCHMARK(BM_FrameWithoutTweens)->Unit(benchmark::kMicrosecond);

// The floor: the same curve and write per record, with nothing of the tween machinery.
struct PlainTween {
  float* value;
  float start, change, duration, elapsed;
  bool backward;
};

void BM_PlainFloor(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  std::vector<float> values(count);
  std::vector<PlainTween> plain(count);
  for (size_t i = 0; i < count; ++i)
    plain[i] = {&values[i], 0, 100, 0.5f + 0.001f * static_cast<float>(i % 500), 0, false};
  for (auto _ : state) {
    for (PlainTween& p : plain) {
      p.elapsed += static_cast<float>(kFrameSeconds);
      if (p.elapsed >= p.duration) {
        p.elapsed -= p.duration;
        p.backward = !p.backward;
      }
      float t = p.elapsed / p.duration;
      if (p.backward) t = 1 - t;
      *p.value = p.start + p.change * (t * (2 - t));
    }
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(count),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainFloor)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
