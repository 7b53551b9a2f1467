// Delivery of a value message to N member-function subscribers (N = 1, 10 and 1,000), by the bus and by
// an engine::Event, beside the plain-C++ floor: a loop over a std::vector<std::function> holding lambdas
// that call the same member. Read the bus and the event as ratios against the plain loop of the same run.
//
// Counters, per handler call: "ns_per_handler" (Google Benchmark's mean), and "mean_ns", "median_ns",
// "p99_ns" and "worst_ns" over timed samples of about a microsecond each (a sample runs enough raises for
// that, so the clock's own cost stays out of it). "allocs_per_raise" counts heap allocations made while
// delivering (it must stay 0). Each case runs in repetitions; read the "_median" rows, the median over the
// repetitions, as one run's figure.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/subscription.h"
#include "game/foundation/events/events.h"
#include "game/foundation/events/event_bus.h"

#include "bench/allocation_counter.h"
#include "bench/latency_samples.h"

namespace {

using namespace tovak::game;

struct Counter {
  int64_t total = 0;
  void OnPlay(const PlayEvent& e) { total += e.BetAmount; }
};

// The three ways of reaching the handlers, each as one inlined Raise().
struct BusCase {
  const PlayEvent& message;
  [[gnu::always_inline]] inline void Raise() const { tovak::game::Raise(message); }
};
struct EventCase {
  tovak::engine::Event<const PlayEvent&>& event;
  const PlayEvent& message;
  [[gnu::always_inline]] inline void Raise() const { event.Invoke(message); }
};
struct PlainLoopCase {
  const std::vector<std::function<void(const PlayEvent&)>>& handlers;
  const PlayEvent& message;
  [[gnu::always_inline]] inline void Raise() const {
    for (const auto& handler : handlers) handler(message);
  }
};

// One timed sample: `raises` raises in a loop of their own.
// NOTE: every case's sample is a separate function of the same shape that starts on a cache line, so the
// loop measured sits the same way for the floor and for the bus, whatever code the linker puts around it.
template <class Case>
[[gnu::noinline, gnu::aligned(64)]] void RaiseTimes(const Case& raiser, size_t raises) {
  for (size_t i = 0; i < raises; ++i) raiser.Raise();
}

// Runs the case in timed samples and reports the cost per handler call and the allocations per raise.
template <class Case>
void Measure(benchmark::State& state, size_t handlers, const Case& raiser) {
  const size_t raisesPerSample = std::max<size_t>(1, 512 / handlers);
  tovak::bench::LatencySamples samples(state, static_cast<double>(raisesPerSample * handlers));
  // Warms what a delivery touches (code, data, branch history) the same way for every case.
  for (int i = 0; i < 64; ++i) RaiseTimes(raiser, raisesPerSample);
  const long before = tovak::bench::Allocations();
  for (auto _ : state) samples.Time([&] { RaiseTimes(raiser, raisesPerSample); });
  const long allocations = tovak::bench::Allocations() - before;
  const auto raises = static_cast<double>(state.iterations()) * static_cast<double>(raisesPerSample);
  state.counters["allocs_per_raise"] = static_cast<double>(allocations) / raises;
  state.counters["ns_per_handler"] = benchmark::Counter(raises * static_cast<double>(handlers),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  samples.Report(state);
}

void BM_BusRaise(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<Counter> counters(n);
  auto& binding = EventBus::Instance().Get<PlayEvent>();
  tovak::engine::SubscriptionSet subscriptions;
  for (auto& c : counters) subscriptions.Add(binding.Subscribe(EventHandler<PlayEvent>(&c, &Counter::OnPlay)));
  const PlayEvent message(1, 0);
  Measure(state, n, BusCase{message});
  benchmark::DoNotOptimize(counters[0].total);
}

void BM_EventInvoke(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<Counter> counters(n);
  tovak::engine::Event<const PlayEvent&> event;
  tovak::engine::SubscriptionSet subscriptions;
  for (auto& c : counters) subscriptions.Add(event.Subscribe({&c, &Counter::OnPlay}));
  const PlayEvent message(1, 0);
  Measure(state, n, EventCase{event, message});
  benchmark::DoNotOptimize(counters[0].total);
}

// The floor: what a hand-written list of callbacks costs.
void BM_PlainFunctionLoop(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<Counter> counters(n);
  std::vector<std::function<void(const PlayEvent&)>> handlers;
  for (auto& c : counters) handlers.emplace_back([&c](const PlayEvent& e) { c.OnPlay(e); });
  const PlayEvent message(1, 0);
  Measure(state, n, PlainLoopCase{handlers, message});
  benchmark::DoNotOptimize(counters[0].total);
}

// The floor first, then the bus and the event, at each size: a run's ratios compare neighbours.
constexpr int kRepetitions = 7;
const bool kRegistered = [] {
  for (int64_t n : {1, 10, 1000}) {
    benchmark::RegisterBenchmark("BM_PlainFunctionLoop", BM_PlainFunctionLoop)->Arg(n)->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true)->MinTime(0.1);
    benchmark::RegisterBenchmark("BM_BusRaise", BM_BusRaise)->Arg(n)->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true)->MinTime(0.1);
    benchmark::RegisterBenchmark("BM_EventInvoke", BM_EventInvoke)->Arg(n)->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true)->MinTime(0.1);
  }
  return true;
}();

}  // namespace
