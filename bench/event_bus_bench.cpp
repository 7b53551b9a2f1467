// Raise of a value message to 10 member-function subscribers. "ns_per_handler" is the bus's cost of one
// handler call; "allocs_per_raise" counts heap allocations made while raising (it must stay 0).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "game/foundation/events/events.h"
#include "game/foundation/events/observer.h"

#include "bench/allocation_counter.h"

namespace {

using namespace tovak::game;

struct Counter {
  int64_t total = 0;
  void OnPlay(const PlayEvent& e) { total += e.BetAmount; }
};

void BM_RaiseToTenSubscribers(benchmark::State& state) {
  constexpr int kSubscribers = 10;
  Counter counters[kSubscribers];
  auto& binding = Observer::Instance().Get<PlayEvent>();
  tovak::engine::SubscriptionSet subscriptions;
  for (auto& c : counters) subscriptions.Add(binding.Subscribe(EventHandler<PlayEvent>(&c, &Counter::OnPlay)));
  Raise(PlayEvent(1, 0));  // warms the snapshot buffer
  const long before = tovak::bench::Allocations();
  for (auto _ : state) Raise(PlayEvent(1, 0));
  const long allocations = tovak::bench::Allocations() - before;
  subscriptions.Clear();
  benchmark::DoNotOptimize(counters[0].total);
  state.counters["allocs_per_raise"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["ns_per_handler"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSubscribers,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RaiseToTenSubscribers);

}  // namespace
