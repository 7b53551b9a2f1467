// The packaged "limbo_model" of the Limbo app (tools/limbo_configs/make_limbo_models.py): playable, its
// rows bounded by the board's own targets, and the expected return per unit bet at every target, computed
// here from the table, a little under the bet; confirmed independently at the lower targets by drawing
// rows from a sampler of the table and rolling them as the machine does.

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/resources/resources.h"
#include "game/foundation/sampling/cached_random_distribution.h"
#include "game/games/limbo/limbo_models.h"

namespace tovak::game {
namespace {

// P(the rounded roll >= t) from the table: a row's roll is uniform on [min, max].
double WinChance(const LimboBoardModel& board, float target) {
  double chance = 0;
  const double threshold = static_cast<double>(target) - 0.005;
  for (const LimboData& row : board.LimboData) {
    const double a = row.MinMultiplier, b = row.MaxMultiplier;
    const double share = b <= a ? (a >= threshold ? 1.0 : 0.0) : std::clamp((b - threshold) / (b - a), 0.0, 1.0);
    chance += row.WinProbability * share;
  }
  return chance;
}

TEST(PackagedLimboModelTest, EveryBoardIsPlayableAndReturnsALittleUnderTheBetAtEveryTarget) {
  const auto asset = engine::Resources::LoadJson("Apps/Caddow/GameConfigs");
  ASSERT_TRUE(asset);
  const auto model = std::any_cast<std::shared_ptr<const LimboModel>>(ParseLimboModel(asset->at("defaultConfig").at("limbo_model").dump()));
  ASSERT_FALSE(model->Segments.empty());
  EXPECT_EQ(model->Segments.front().MinPlayCount, 0);
  engine::Random::InitState(17);
  for (size_t s = 0; s < model->Segments.size(); ++s) {
    for (size_t r = 0; r < model->Segments[s].ModelsByRisk.size(); ++r) {
      for (const LimboBoardModel& board : model->Segments[s].ModelsByRisk[r].Boards) {
        SCOPED_TRACE("segment " + std::to_string(s) + ", risk " + std::to_string(r) + ", board " + LimboBoardLabel(board.TargetMultiplier));
        const std::vector<float> targets = CreateLimboTargetValues(board.TargetMultiplier, board.RangeSteps);
        ASSERT_EQ(targets.size() + 1, board.LimboData.size()) << "one row below the first target and one per target";
        for (float t : targets) {
          const double ret = t * WinChance(board, t);
          EXPECT_GE(ret, 0.95) << t;
          EXPECT_LT(ret, 1.0) << t;
        }
        if (s != 0) continue;
        // Rows drawn from a fresh sampler of the table and rolled as the machine does.
        std::vector<float> weights;
        for (const LimboData& row : board.LimboData) weights.push_back(row.WinProbability);
        auto sampler = DistributorCreation::CreateRandomDistribution(weights, 1000);
        sampler->SetUniformSource(MakeSeededUniformSource(100 + r));
        constexpr int kRolls = 200000;
        std::vector<float> rolls(kRolls);
        for (float& roll : rolls) roll = LimboRound2(board.LimboData.at(static_cast<size_t>(sampler->GetValue())).RandomMultiplier());
        for (float t : targets) {
          if (t > 10) break;
          const auto wins = std::count_if(rolls.begin(), rolls.end(), [t](float roll) { return roll >= t; });
          EXPECT_NEAR(t * static_cast<double>(wins) / kRolls, t * WinChance(board, t), 0.03) << t;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tovak::game
