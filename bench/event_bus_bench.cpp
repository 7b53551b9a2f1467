// Delivery of a value message to N member-function subscribers (N = 1, 10 and 1,000), by the bus and by
// an engine::Event, beside the plain-C++ floor: a loop over a std::vector<std::function> holding lambdas
// that call the same member. Read the bus and the event as ratios against the plain loop of the same run.
//
// Counters, per handler call: "ns_per_handler" (Google Benchmark's mean), and "mean_ns", "p99_ns" and
// "worst_ns" over timed samples of about a microsecond each (a sample runs enough raises for that, so
// the clock's own cost stays out of it). "allocs_per_raise" counts heap allocations made while
// delivering (it must stay 0).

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

#define RAISER [&]() __attribute__((always_inline))

struct Counter {
  int64_t total = 0;
  void OnPlay(const PlayEvent& e) { total += e.BetAmount; }
};

// Runs `raise` in timed samples and reports the cost per handler call and the allocations per raise.
// NOTE: each case's `raise` is inlined into the timed loop (RAISER below), as a raise is into the code
// that raises; left to itself the compiler inlines one case's lambda and calls another's, which then
// pays a call and a register spill the others do not.
template <class Raise>
void Measure(benchmark::State& state, size_t handlers, Raise&& raise) {
  const size_t raisesPerSample = std::max<size_t>(1, 512 / handlers);
  tovak::bench::LatencySamples samples(state, static_cast<double>(raisesPerSample * handlers));
  raise();  // warms whatever a first delivery touches
  const long before = tovak::bench::Allocations();
  for (auto _ : state) {
    samples.Time([&] {
      for (size_t i = 0; i < raisesPerSample; ++i) raise();
    });
  }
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
  Measure(state, n, RAISER { Raise(message); });
  benchmark::DoNotOptimize(counters[0].total);
}
BENCHMARK(BM_BusRaise)->Arg(1)->Arg(10)->Arg(1000);

void BM_EventInvoke(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<Counter> counters(n);
  tovak::engine::Event<const PlayEvent&> event;
  tovak::engine::SubscriptionSet subscriptions;
  for (auto& c : counters) subscriptions.Add(event.Subscribe({&c, &Counter::OnPlay}));
  const PlayEvent message(1, 0);
  Measure(state, n, RAISER { event.Invoke(message); });
  benchmark::DoNotOptimize(counters[0].total);
}
BENCHMARK(BM_EventInvoke)->Arg(1)->Arg(10)->Arg(1000);

// The floor: what a hand-written list of callbacks costs.
void BM_PlainFunctionLoop(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<Counter> counters(n);
  std::vector<std::function<void(const PlayEvent&)>> handlers;
  for (auto& c : counters) handlers.emplace_back([&c](const PlayEvent& e) { c.OnPlay(e); });
  const PlayEvent message(1, 0);
  Measure(state, n, RAISER {
    for (const auto& handler : handlers) handler(message);
  });
  benchmark::DoNotOptimize(counters[0].total);
}
BENCHMARK(BM_PlainFunctionLoop)->Arg(1)->Arg(10)->Arg(1000);

}  // namespace
