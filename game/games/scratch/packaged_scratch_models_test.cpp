// The packaged "scratch_model" of the scratch-card app (tools/scratch_configs/make_scratch_models.py):
// playable, and each card type's expected return per unit bet, the table's sum of probability times
// multiplier, confirmed independently by drawing cards from its sampler.

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>

#include "engine/core/random.h"
#include "engine/resources/resources.h"
#include "game/games/scratch/scratch_models.h"

namespace tovak::game {
namespace {

TEST(PackagedScratchModelTest, EveryCardTypeIsPlayableAndPaysALittleUnderTheBet) {
  const auto asset = engine::Resources::LoadJson("Apps/Hesperon/GameConfigs");
  ASSERT_TRUE(asset);
  const std::any parsed = ParseScratchModel(asset->at("defaultConfig").at("scratch_model").dump());
  const auto model = std::any_cast<std::shared_ptr<const ScratchModel>>(parsed);
  ASSERT_FALSE(model->Segments.empty());
  EXPECT_EQ(model->Segments.front().MinPlayCount, 0);
  engine::Random::InitState(11);
  for (size_t s = 0; s < model->Segments.size(); ++s) {
    for (size_t c = 0; c < model->Segments[s].Cards.size(); ++c) {
      SCOPED_TRACE("segment " + std::to_string(s) + ", card " + std::to_string(c));
      ScratchCardModel card = model->Segments[s].Cards[c];
      double table = 0;
      for (const ScratchCardItemModel& item : card.Items) table += static_cast<double>(item.Probability) * item.Multiplier;
      EXPECT_GE(table, 0.9);
      EXPECT_LT(table, 1.0);
      // The prizes a fresh sampler of the table draws, at a fixed seed (four standard errors of the
      // largest table's spread).
      card = ScratchCardModel(card.ItemCount, card.WinningItemCount, card.Items);
      card.CreateDistributor();
      card.Distributor()->SetUniformSource(MakeSeededUniformSource(1000 + s * 10 + c));
      constexpr int kCards = 1000000;
      double paid = 0;
      for (int i = 0; i < kCards; ++i) paid += card.GetItem().Multiplier;
      EXPECT_NEAR(paid / kCards, table, 0.05);
    }
  }
}

}  // namespace
}  // namespace tovak::game
