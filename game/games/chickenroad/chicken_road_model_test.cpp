// The road-crossing model: its defaults, the retry strategy by number or name, the refusal of a model that
// cannot be played, and the packaged model of every app held to its stated return per unit bet.
#include "game/games/chickenroad/chicken_road_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/resources/resources.h"

namespace tovak::game {
namespace {

std::shared_ptr<const ChickenRoadModel> Parse(const std::string& json) {
  return std::any_cast<std::shared_ptr<const ChickenRoadModel>>(ParseChickenRoadModel(json));
}

constexpr const char* kPlayable = R"({"bets": [10, 20], "roads": [{"chance_items": [{"lane_by_risk": [{"multiplier": 1.2, "probability": 0.8}]}]}]})";

TEST(ChickenRoadModelTest, MissingKeysKeepTheirDefaults) {
  const auto model = Parse(kPlayable);
  EXPECT_EQ(model->RetryStrategy, RetryStrategy::RespawnNextState);
  EXPECT_EQ(model->IronHayTutorialMinLane, 4);
  EXPECT_EQ(model->FinishShowChance, 1.0f);
  EXPECT_EQ(model->RewardedMultiplier, -1.0f);
  EXPECT_EQ(model->ScrollIntervalSeconds, 0.0f);
  EXPECT_FALSE(ParseChickenRoadModel("").has_value());
  EXPECT_FALSE(ParseChickenRoadModel("null").has_value());
}

TEST(ChickenRoadModelTest, TheRetryStrategyReadsAsNumberOrName) {
  auto with = [](const std::string& strategy) {
    nlohmann::json j = nlohmann::json::parse(kPlayable);
    j["retry_strategy"] = nlohmann::json::parse(strategy);
    return Parse(j.dump())->RetryStrategy;
  };
  EXPECT_EQ(with("0"), RetryStrategy::RestartFromBeginning);
  EXPECT_EQ(with("3"), RetryStrategy::RespawnSameState);
  EXPECT_EQ(with("\"CollectReward\""), RetryStrategy::CollectReward);
  EXPECT_THROW(with("7"), std::invalid_argument);
  EXPECT_THROW(with("\"Teleport\""), std::invalid_argument);
}

TEST(ChickenRoadModelTest, AnUnplayableModelIsRefusedNamingKeyAndField) {
  struct Case {
    const char* change;  // merged over the playable model
    const char* field;
  };
  const Case cases[] = {
      {R"({"bets": []})", "bets"},
      {R"({"bets": [10, 0]})", "bets[1]"},
      {R"({"roads": []})", "roads"},
      {R"({"roads": [{"chance_items": [{"lane_by_risk": [{"multiplier": 1.2, "probability": 2}]}]}]})",
       "roads[0].chance_items[0].lane_by_risk[0].probability"},
      {R"({"finish_show_chance": 1.5})", "finish_show_chance"},
      {R"({"scroll_interval_seconds": -1})", "scroll_interval_seconds"},
      {R"({"bets": "many"})", "chicken_road_model_v2"},
  };
  for (const Case& c : cases) {
    nlohmann::json j = nlohmann::json::parse(kPlayable);
    j.merge_patch(nlohmann::json::parse(c.change));
    try {
      ParseChickenRoadModel(j.dump());
      ADD_FAILURE() << "accepted " << c.change;
    } catch (const std::invalid_argument& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.rfind("chicken_road_model_v2: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.field), std::string::npos) << what;
    }
  }
}

// The return each app's tuning states (tools/chickenroad_configs/make_chicken_road_models.py).
struct PackagedCase {
  const char* app;
  double targetReturn;
  RetryStrategy retry;
};

class PackagedChickenRoadModelTest : public ::testing::TestWithParam<PackagedCase> {};

// Collecting after lane k returns (chance to cross lanes 0..k) x lane k's multiplier per unit bet; the
// best collect point is the figure the script prints. Here it is recomputed as a product of each lane's
// own survival chance, so a table whose chances differ by lane would be caught too.
TEST_P(PackagedChickenRoadModelTest, EveryCollectPointReturnsJustUnderTheStatedReturn) {
  const PackagedCase c = GetParam();
  const auto asset = engine::Resources::LoadJson(std::string("Apps/") + c.app + "/GameConfigs");
  ASSERT_TRUE(asset);
  const auto model = Parse(asset->at("defaultConfig").at("chicken_road_model_v2").dump());
  EXPECT_EQ(model->RetryStrategy, c.retry);
  ASSERT_EQ(model->Roads.size(), 3u);
  for (size_t b = 0; b < model->Roads.size(); ++b) {
    const RoadModel& road = model->Roads[b];
    const size_t risks = road.ChanceItems.front().LaneModels.size();
    ASSERT_EQ(risks, 3u);
    for (size_t r = 0; r < risks; ++r) {
      double crossed = 1;
      double best = 0;
      double worst = 1e9;
      float lastMultiplier = 0;
      for (const LaneChanceItem& item : road.ChanceItems) {
        const LaneModel& lane = item.GetLaneByRisk(static_cast<int32_t>(r));
        crossed *= lane.Probability;
        const double back = crossed * lane.Multiplier;
        best = std::max(best, back);
        worst = std::min(worst, back);
        EXPECT_GT(lane.Multiplier, lastMultiplier) << "each lane pays more than the one before";
        lastMultiplier = lane.Multiplier;
      }
      SCOPED_TRACE(std::string(c.app) + " road " + std::to_string(b) + " risk " + std::to_string(r));
      EXPECT_LE(best, c.targetReturn + 1e-6);
      EXPECT_GE(worst, c.targetReturn - 0.01);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(RoadCrossingApps, PackagedChickenRoadModelTest,
                         ::testing::Values(PackagedCase{"Jorrin", 0.97, RetryStrategy::RespawnNextState},
                                           PackagedCase{"Mossard", 0.965, RetryStrategy::CollectReward},
                                           PackagedCase{"Nerrow", 0.975, RetryStrategy::RespawnSameState},
                                           PackagedCase{"Pellwyn", 0.97, RetryStrategy::RestartFromBeginning},
                                           PackagedCase{"Tamberly", 0.96, RetryStrategy::RespawnNextState},
                                           PackagedCase{"Zanthe", 0.98, RetryStrategy::CollectReward}),
                         [](const ::testing::TestParamInfo<PackagedCase>& p) { return std::string(p.param.app); });

}  // namespace
}  // namespace tovak::game
