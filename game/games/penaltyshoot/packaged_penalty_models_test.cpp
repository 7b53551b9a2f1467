// The packaged "penalty_shoot_model" of Elmsby (tools/penalty_configs/make_penalty_models.py): playable,
// and every risk's expected return per unit bet (a random shot: the mean of chance x multiplier over its
// targets) a little under the bet, confirmed by shooting from fresh samplers at a fixed seed.

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>

#include "engine/resources/resources.h"
#include "game/games/penaltyshoot/penalty_models.h"

namespace tovak::game {
namespace {

TEST(PackagedPenaltyModelTest, EveryRiskIsPlayableAndPaysALittleUnderTheBet) {
  const auto asset = engine::Resources::LoadJson("Apps/Elmsby/GameConfigs");
  ASSERT_TRUE(asset);
  const auto model = std::any_cast<std::shared_ptr<const PenaltyShootModel>>(
      ParsePenaltyShootModel(asset->at("defaultConfig").at("penalty_shoot_model").dump()));
  ASSERT_FALSE(model->Segments.empty());
  EXPECT_EQ(model->Segments.front().MinPlayCount, 0);
  uint64_t seed = 1;
  for (size_t s = 0; s < model->Segments.size(); ++s) {
    for (size_t b = 0; b < model->Segments[s].Boards.size(); ++b) {
      for (size_t r = 0; r < model->Segments[s].Boards[b].Risks.size(); ++r) {
        SCOPED_TRACE("segment " + std::to_string(s) + ", board " + std::to_string(b) + ", risk " + std::to_string(r));
        const auto& points = model->Segments[s].Boards[b].Risks[r].ShootPoints;
        double table = 0;
        for (const ShootPointModel& point : points) table += static_cast<double>(point.WinProbability) * point.Multiplier;
        table /= static_cast<double>(points.size());
        EXPECT_GE(table, 0.9);
        EXPECT_LT(table, 1.0);
        constexpr int kShotsPerTarget = 40000;
        double paid = 0;
        for (const ShootPointModel& packaged : points) {
          ShootPointModel point(packaged.Id, packaged.Multiplier, packaged.WinProbability);
          point.TryCreateDistribution();
          point.Distributor()->SetUniformSource(MakeSeededUniformSource(seed++));
          for (int i = 0; i < kShotsPerTarget; ++i) paid += point.IsGoal() ? point.Multiplier : 0.0;
        }
        EXPECT_NEAR(paid / (kShotsPerTarget * static_cast<double>(points.size())), table, 0.03);
      }
    }
  }
}

}  // namespace
}  // namespace tovak::game
