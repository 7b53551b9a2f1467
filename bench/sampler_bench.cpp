// The weighted sampler: drawing a batch of 100,000 over 17 outcomes, one draw from a ready batch (a
// position step and an array read under the sampler's lock), and building a stored record of 100,000
// samples (the work a save does on the thread pool).

#include <benchmark/benchmark.h>

#include "game/foundation/sampling/cached_random_distribution.h"
#include "game/foundation/sampling/random_distribution.h"

namespace {

using namespace tovak::game;

std::vector<float> SeventeenOutcomes() {
  std::vector<float> p(17, 1.0f / 17.0f);
  return p;
}

void BM_DrawBatch100kOver17(benchmark::State& state) {
  const std::vector<float> p = SeventeenOutcomes();
  const std::vector<int32_t> values = DistributorCreation::GenerateIds(p.size());
  UniformSource source = MakeSeededUniformSource(7);
  for (auto _ : state) benchmark::DoNotOptimize(RandomDistribution::GenerateSamples(values, p, 100000, source));
}
BENCHMARK(BM_DrawBatch100kOver17)->Unit(benchmark::kMillisecond);

void BM_DrawFromReadyBatch(benchmark::State& state) {
  constexpr int32_t kBatch = 100000;
  RandomDistribution sampler(DistributorCreation::GenerateIds(17), SeventeenOutcomes(), kBatch);
  sampler.SetUniformSource(MakeSeededUniformSource(7));
  int32_t position = -1;  // position the next draw hands out
  for (auto _ : state) {
    if (++position == kBatch || position == 0) {
      // The draw that makes a new batch is not what this measures.
      state.PauseTiming();
      benchmark::DoNotOptimize(sampler.GetValue());
      position = 0;
      state.ResumeTiming();
      continue;
    }
    benchmark::DoNotOptimize(sampler.GetValue());
  }
}
BENCHMARK(BM_DrawFromReadyBatch);

void BM_SerializeStoredBatch100k(benchmark::State& state) {
  const std::vector<float> p = SeventeenOutcomes();
  DistributionSampleData record{42, p,
                                RandomDistribution::GenerateSamples(DistributorCreation::GenerateIds(p.size()), p, 100000,
                                                                    MakeSeededUniformSource(3))};
  for (auto _ : state) benchmark::DoNotOptimize(ToStoredJson(record));
}
BENCHMARK(BM_SerializeStoredBatch100k)->Unit(benchmark::kMillisecond);

}  // namespace
