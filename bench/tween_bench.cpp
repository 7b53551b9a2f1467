// The cost of stepping N running tweens (N = 5,000) in one frame, beside the plain-C++ floor: a loop over
// N records that eases the same out-quad curve and writes the value through a pointer. BM_TweenStep
// steps the tween manager alone (floats through a getter/setter, and transforms' local positions);
// BM_FrameWithTweens runs a whole engine frame with them, next to BM_FrameWithoutTweens. "ns_per_tween"
// is the cost of one tween per frame; "allocs_per_frame" counts heap allocations while stepping (it
// must stay 0). Read the tween figures as ratios against the floor of the same run.
//
// Starts: BM_TweenStart starts batches of 100 tweens (floats through a getter/setter, transforms' world
// y, transforms' scale punches), kills them and sweeps them with one manager step; BM_SequenceStart does
// the same with sequences of three transform tweens and a completion callback. "ns_per_start" is the
// cost of one start over its whole life, "allocs_per_start" the heap allocations once warm (they must
// stay 0). BM_PlainStartFloor writes the same records into reused storage.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/testing/world.h"
#include "engine/tween/punch_shake.h"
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

constexpr int kBatch = 100;

void ReportStarts(benchmark::State& state, long allocationsBefore) {
  const double starts = static_cast<double>(state.iterations()) * kBatch;
  state.counters["allocs_per_start"] = static_cast<double>(tovak::bench::Allocations() - allocationsBefore) / starts;
  state.counters["ns_per_start"] =
      benchmark::Counter(starts, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A world of kBatch transforms and floats, and a batch that starts a tween for each, kills them all and
// sweeps them with one manager step.
struct Starts {
  testing::World world;
  std::vector<Transform*> items;
  std::vector<float> values = std::vector<float>(kBatch);
  std::vector<Tween> started = std::vector<Tween>(kBatch);
  detail::TweenManager* manager = nullptr;
  int64_t frame = 0;

  Starts() {
    for (int i = 0; i < kBatch; ++i) items.push_back(world.Create("Item")->transform());
    world.Step();
    manager = &detail::TweenManager::Current();
    frame = Time::frameCount();
  }
  template <class Start>
  void Batch(Start&& start) {
    for (size_t i = 0; i < started.size(); ++i) started[i] = start(i);
    for (Tween& t : started) t.Kill();
    manager->Step(kFrameSeconds, kFrameSeconds, ++frame);
  }
};

void BM_TweenStart(benchmark::State& state) {
  Starts s;
  const int64_t kind = state.range(0);
  auto start = [&](size_t i) -> Tween {
    if (kind == 0) {
      float* v = &s.values[i];
      return tween::To([v] { return *v; }, [v](float x) { *v = x; }, 100.0f, 0.5f).SetEase(Ease::OutCubic);
    }
    if (kind == 1) return tween::MoveYTo(s.items[i], 2, 0.5f).SetRelative().SetEase(Ease::OutCubic);
    return tween::PunchScale(s.items[i], {0.4f, 0.4f, 0}, 0.2f, 1, 1);
  };
  for (int warm = 0; warm < 2; ++warm) s.Batch(start);  // the handles of one batch live into the next
  const long before = tovak::bench::Allocations();
  {
    const tovak::bench::TracedSpan traced;
    for (auto _ : state) s.Batch(start);
  }
  ReportStarts(state, before);
}
BENCHMARK(BM_TweenStart)->ArgName("kind")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_SequenceStart(benchmark::State& state) {
  Starts s;
  int completions = 0;
  auto start = [&](size_t i) -> Tween {
    Transform* t = s.items[i];
    return tween::NewSequence()
        .Append(tween::MoveYTo(t, 1, 0.5f).SetRelative().SetEase(Ease::OutCubic))
        .Join(tween::ScaleTo(t, 2.0f, 0.5f))
        .Append(tween::PunchScale(t, {0.4f, 0.4f, 0}, 0.2f, 1, 1))
        .OnComplete([&completions] { ++completions; });
  };
  for (int warm = 0; warm < 2; ++warm) s.Batch(start);
  const long before = tovak::bench::Allocations();
  {
    const tovak::bench::TracedSpan traced;
    for (auto _ : state) s.Batch(start);
  }
  ReportStarts(state, before);
  benchmark::DoNotOptimize(completions);
}
BENCHMARK(BM_SequenceStart)->Unit(benchmark::kMicrosecond);

// The floor of a start: the record a tween needs, written into reused storage and dropped again.
void BM_PlainStartFloor(benchmark::State& state) {
  std::vector<float> values(kBatch);
  std::vector<PlainTween> plain;
  plain.reserve(kBatch);
  for (auto _ : state) {
    for (float& v : values) plain.push_back({&v, v, 100 - v, 0.5f, 0, false});
    benchmark::ClobberMemory();
    plain.clear();
  }
  const double starts = static_cast<double>(state.iterations()) * kBatch;
  state.counters["ns_per_start"] =
      benchmark::Counter(starts, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainStartFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
