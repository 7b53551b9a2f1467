/*
 * Checks how a distributor model turns its weight table into a sampler. CreateDistributor takes
 * the weights and the sample count from the two overridable methods, and Distributor() returns the
 * result, or null before the first creation.
 */
#include "game/account/base_distributor_model.h"

#include <gtest/gtest.h>

#include <vector>

namespace tovak::game {
namespace {

// A game model with a weighted outcome table, as the scratch cards have.
class CardTable final : public BaseDistributorModel {
 public:
  std::vector<float> weights = {0.0f, 1.0f, 0.0f};
  int32_t samples = 8;
  // Mutable because Probabilities() is const yet has to count its calls.
  mutable int probabilityReads = 0;

  std::vector<float> Probabilities() const override {
    ++probabilityReads;
    return weights;
  }
  int32_t SampleCount() const override { return samples; }
};

TEST(BaseDistributorModelTest, BuildsTheSamplerOnceFromTheModelsTable) {
  CardTable table;
  EXPECT_EQ(table.Distributor(), nullptr);
  table.CreateDistributor();
  RandomDistribution* sampler = table.Distributor();
  ASSERT_NE(sampler, nullptr);
  EXPECT_EQ(sampler->NumberOfSamples(), 8);
  EXPECT_EQ(sampler->ProbabilitiesSize(), 3);
  // Index 1 holds all the weight, so the draws are certain despite the randomness.
  for (int draw = 0; draw < 20; ++draw) EXPECT_EQ(sampler->GetValue(), 1);

  // A rebuild from this one-entry table would show as a new pointer and a second read.
  table.weights = {1.0f};
  table.CreateDistributor();
  EXPECT_EQ(table.Distributor(), sampler);  // later calls keep the first sampler
  EXPECT_EQ(table.probabilityReads, 1);

  const CardTable copy = table;
  // Copying a model shares its sampler.
  EXPECT_EQ(copy.Distributor(), sampler);
}

TEST(BaseDistributorModelTest, DrawsBatchesOfAHundredThousandByDefault) {
  struct Plain final : BaseDistributorModel {
    std::vector<float> Probabilities() const override { return {1.0f}; }
  };
  Plain model;
  EXPECT_EQ(model.SampleCount(), 100000);
  model.CreateDistributor();
  EXPECT_EQ(model.Distributor()->NumberOfSamples(), 100000);
}

}  // namespace
}  // namespace tovak::game
