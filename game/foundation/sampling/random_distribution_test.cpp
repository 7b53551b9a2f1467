/*
 * Tests the weighted sampler with scripted, run-seeded and fixed-seed uniform sources. Scripted
 * draws pin down which outcome a draw selects and when a new batch starts, the run's seed is
 * checked for repeatable outcomes, and a large fixed-seed sample is compared with the given
 * probabilities. A scripted source has to be set before the first GetValue, because that call
 * draws a whole batch at once.
 */
#include "game/foundation/sampling/random_distribution.h"

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "game/foundation/sampling/uniform_sequence_test_util.h"

#include <cmath>
#include <deque>

namespace tovak::game {
namespace {

TEST(RandomDistributionTest, BatchesFollowTheCumulativeSums) {
  struct Case {
    const char* name;
    std::vector<int32_t> values;
    std::vector<float> probabilities;
    std::vector<double> draws;
    std::vector<int32_t> expected;
  };
  // With {0.3, 0.5} the sums are 0.3 and 0.8, so a draw of 0.9 passes both and yields 0 even when
  // the values are 7 and 9. With {0.5, 0, 0.5} they are 0.5, 0.5 and 1: a draw of 0.5 is below
  // neither of the first two and lands on the third outcome.
  const std::vector<Case> cases = {
      {"a draw equal to a sum goes to the next outcome", {0, 1}, {0.5f, 0.5f}, {0.25, 0.5, 0.75}, {0, 1, 1}},
      {"no sum reached gives the value 0", {0, 1}, {0.3f, 0.5f}, {0.9}, {0}},
      {"...even with explicit values", {7, 9}, {0.3f, 0.5f}, {0.9, 0.1, 0.5}, {0, 7, 9}},
      {"sums above 1 cut later outcomes", {0, 1}, {0.6f, 0.6f}, {0.59, 0.61, 0.999}, {0, 1, 1}},
      {"weights that are no fractions", {4, 5}, {30.0f, 70.0f}, {0.0, 0.5, 0.999}, {4, 4, 4}},
      {"probability 0 is never drawn", {0, 1, 2}, {0.5f, 0.0f, 0.5f}, {0.5, 0.49, 0.99}, {2, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RandomDistribution::GenerateSamples(c.values, c.probabilities, static_cast<int32_t>(c.draws.size()),
                                                  testing::CycleOf(c.draws)),
              c.expected);
  }
}

TEST(RandomDistributionTest, HandsOutInOrderAndRedrawsWhenUsedUp) {
  RandomDistribution sampler({0, 1, 2}, {0.3f, 0.3f, 0.4f}, 3);
  // The sums are 0.3, 0.6 and 1 and a batch holds 3 samples, so the first three draws make the
  // batch 0, 1, 2 and the last three make 2, 1, 0.
  sampler.SetUniformSource(testing::CycleOf({0.1, 0.4, 0.9, 0.95, 0.5, 0.0}));
  EXPECT_EQ(sampler.GetValue(), 0);
  EXPECT_EQ(sampler.GetValue(), 1);
  EXPECT_EQ(sampler.GetValue(), 2);
  EXPECT_EQ(sampler.GetValue(), 2);  // position 0 of a new batch
  EXPECT_EQ(sampler.GetValue(), 1);
  EXPECT_EQ(sampler.GetValue(), 0);
}

// The run's seed (--seed) reaches the samplers: the same seed draws the same outcomes again.
TEST(RandomDistributionTest, ANewSamplerDrawsFromTheRunsSeed) {
  auto draws = [](uint64_t seed) {
    // The seed must be set before the sampler is built, since its generator is seeded at
    // construction.
    engine::Random::InitState(seed);
    RandomDistribution sampler({0, 1, 2, 3}, {0.25f, 0.25f, 0.25f, 0.25f}, 32);
    std::vector<int32_t> values;
    for (int i = 0; i < 32; ++i) values.push_back(sampler.GetValue());
    return values;
  };
  EXPECT_EQ(draws(7), draws(7));
  EXPECT_NE(draws(7), draws(8));
}

TEST(RandomDistributionTest, MismatchedLengthsFailWhenABatchIsNeeded) {
  RandomDistribution sampler({0, 1}, {1.0f}, 10);
  try {
    sampler.GetValue();
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "data.Length and probabilities.Length must be equal");
  }
}

// Chi-square goodness of fit over 100,000 draws: guards against a skewed draw.
TEST(RandomDistributionTest, DrawsMatchTheProbabilities) {
  const std::vector<float> p = {0.05f, 0.1f, 0.2f, 0.3f, 0.2f, 0.1f, 0.05f};
  std::vector<int32_t> values(p.size());
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int32_t>(i);
  RandomDistribution sampler(values, p, 100000);
  // A fixed seed gives the same statistic on each run, so the limit below cannot be missed by
  // chance now and then.
  sampler.SetUniformSource(MakeSeededUniformSource(20261227));
  std::vector<double> counts(p.size());
  for (int i = 0; i < 100000; ++i) counts[static_cast<size_t>(sampler.GetValue())] += 1;
  double chi2 = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const double expected = 100000.0 * p[i];
    chi2 += (counts[i] - expected) * (counts[i] - expected) / expected;
  }
  EXPECT_LT(chi2, 22.46);  // 6 degrees of freedom, p = 0.001
}

}  // namespace
}  // namespace tovak::game
