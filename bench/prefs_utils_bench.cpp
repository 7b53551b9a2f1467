// PrefsUtils: a read served from the cache after the first read (it must neither touch the store, parse
// JSON nor allocate: the counter allocs_per_read counts operator new calls per read and must be 0), and
// Save of a 200-entry dictionary on the calling thread (serialise to compact JSON, wrap, store). Read the
// figures as ratios between runs on the same machine.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "engine/prefs/memory_store.h"
#include "game/foundation/collections/ordered_map.h"
#include "game/foundation/persistence/prefs_utils.h"

#include "bench/allocation_counter.h"

namespace {

using tovak::engine::MemoryStore;
using tovak::engine::Prefs;
using tovak::game::OrderedMap;
using tovak::game::PrefsUtils;

class StoreScope {
 public:
  StoreScope() {
    Prefs::SetStore(std::make_shared<MemoryStore>());
    PrefsUtils::ClearCacheForTests();
  }
  ~StoreScope() {
    PrefsUtils::ClearCacheForTests();
    Prefs::SetStore(nullptr);
  }
};

template <class T>
void ReadFromCache(benchmark::State& state, T value) {
  StoreScope scope;
  // Keys as the game has them, so the cache is not trivially small.
  for (int i = 0; i < 64; ++i) PrefsUtils::SetValue("filler_" + std::to_string(i), i);
  PrefsUtils::SetValue("isConsentReady", value);
  benchmark::DoNotOptimize(PrefsUtils::GetValue<T>("isConsentReady"));

  const size_t before = tovak::bench::Allocations();
  for (auto _ : state) benchmark::DoNotOptimize(PrefsUtils::GetValue<T>("isConsentReady"));
  state.counters["allocs_per_read"] =
      benchmark::Counter(static_cast<double>(tovak::bench::Allocations() - before), benchmark::Counter::kAvgIterations);
}

void BM_GetValueCachedBool(benchmark::State& state) { ReadFromCache(state, true); }
void BM_GetValueCachedInt32(benchmark::State& state) { ReadFromCache<int32_t>(state, 12); }
void BM_GetValueCachedInt64(benchmark::State& state) { ReadFromCache<int64_t>(state, 638000000000000000); }
// A text that fits std::string's inline buffer: the copy handed back needs no allocation. A longer text
// is copied into a new buffer, as any returned std::string is.
void BM_GetValueCachedShortText(benchmark::State& state) { ReadFromCache<std::string>(state, std::string("push-token")); }

void BM_SaveSync200Entries(benchmark::State& state) {
  StoreScope scope;
  OrderedMap<std::string, nlohmann::json> bag;
  for (int i = 0; i < 200; ++i) {
    const std::string key = "k" + std::to_string(i);
    switch (i % 4) {
      case 0: bag.insert_or_assign(key, int64_t{1000000} * i); break;
      case 1: bag.insert_or_assign(key, "value \"" + std::to_string(i) + "\""); break;
      case 2: bag.insert_or_assign(key, i % 3 == 0); break;
      default: bag.insert_or_assign(key, nlohmann::json{{"product_type", i}, {"value", i * 10}}); break;
    }
  }
  const size_t before = tovak::bench::Allocations();
  for (auto _ : state) {
    auto saved = PrefsUtils::Save("user_properties", bag, /*isSync=*/true);
    if (!saved.IsCompletedSuccessfully()) state.SkipWithError("save failed");
  }
  // Shows that the counter sees allocations at all.
  state.counters["allocs_per_save"] =
      benchmark::Counter(static_cast<double>(tovak::bench::Allocations() - before), benchmark::Counter::kAvgIterations);
  state.counters["stored_bytes"] = static_cast<double>(Prefs::GetString("user_properties").size());
}

BENCHMARK(BM_GetValueCachedBool);
BENCHMARK(BM_GetValueCachedInt32);
BENCHMARK(BM_GetValueCachedInt64);
BENCHMARK(BM_GetValueCachedShortText);
BENCHMARK(BM_SaveSync200Entries);

}  // namespace
