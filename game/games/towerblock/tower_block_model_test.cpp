// The tower-block model: its defaults, the crane speed per risk, the refusal of a model that cannot be
// played (a level without the selected risk's lane among them), and the packaged model of both apps
// held to its stated return per unit bet.
#include "game/games/towerblock/tower_block_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/resources/resources.h"

namespace tovak::game {
namespace {

std::shared_ptr<const TowerBlockModel> Parse(const std::string& json) {
  return std::any_cast<std::shared_ptr<const TowerBlockModel>>(ParseTowerBlockModel(json));
}

constexpr const char* kPlayable =
    R"({"bets": [10, 20], "roads": [{"chance_items": [{"lane_by_risk": [{"multiplier": 1.2, "probability": 0.8}, {"multiplier": 1.5, "probability": 0.6}]},
        {"lane_by_risk": [{"multiplier": 1.6, "probability": 0.8}, {"multiplier": 2.5, "probability": 0.6}]}]}]})";

TEST(TowerBlockModelTest, MissingKeysKeepTheirDefaults) {
  const auto model = Parse(kPlayable);
  EXPECT_EQ(model->FinishShowChance, 1.0f);
  EXPECT_EQ(model->RewardedMultiplier, -1.0f);
  EXPECT_TRUE(model->Speeds.empty());
  EXPECT_EQ(model->Towers.front().LaneCount(), 2);
  EXPECT_EQ(model->MultipliersOf(0, 1), (std::vector<float>{1.5f, 2.5f}));
  EXPECT_FALSE(ParseTowerBlockModel("").has_value());
  EXPECT_FALSE(ParseTowerBlockModel("null").has_value());
}

TEST(TowerBlockModelTest, TheCraneSpeedIsTheRisksEntryElseSeventy) {
  TowerBlockModel model;
  for (int32_t risk : {-1, 0, 2}) EXPECT_EQ(model.GetSpeed(risk), 70) << risk;
  model.Speeds = {40, 70, 110};
  const std::pair<int32_t, int32_t> cases[] = {{0, 40}, {2, 110}, {3, 70}, {-1, 70}};
  for (auto [risk, speed] : cases) EXPECT_EQ(model.GetSpeed(risk), speed) << risk;
}

TEST(TowerBlockModelTest, AnUnplayableModelIsRefusedNamingKeyAndField) {
  struct Case {
    const char* change;  // merged over the playable model
    const char* field;
  };
  const Case cases[] = {
      {R"({"bets": []})", "bets"},
      {R"({"bets": [10, 0]})", "bets[1]"},
      {R"({"roads": []})", "roads"},
      {R"({"roads": [{"chance_items": []}]})", "roads[0].chance_items"},
      // The second level lacks the lane of risk 1, which the first level offers: a drop at that level
      // on risk 1 would have no lane to draw from.
      {R"({"roads": [{"chance_items": [{"lane_by_risk": [{"multiplier": 1.2, "probability": 0.8}, {"multiplier": 1.5, "probability": 0.6}]},
           {"lane_by_risk": [{"multiplier": 1.6, "probability": 0.8}]}]}]})",
       "roads[0].chance_items[1].lane_by_risk"},
      {R"({"roads": [{"chance_items": [{"lane_by_risk": [{"multiplier": 0, "probability": 0.8}]}]}]})",
       "roads[0].chance_items[0].lane_by_risk[0].multiplier"},
      {R"({"roads": [{"chance_items": [{"lane_by_risk": [{"multiplier": 1.2, "probability": 1.5}]}]}]})",
       "roads[0].chance_items[0].lane_by_risk[0].probability"},
      {R"({"speed": [60, 0]})", "speed[1]"},
      {R"({"finish_show_chance": -0.5})", "finish_show_chance"},
      {R"({"bets": "many"})", "tower_block_model"},
  };
  for (const Case& c : cases) {
    nlohmann::json j = nlohmann::json::parse(kPlayable);
    j.merge_patch(nlohmann::json::parse(c.change));
    try {
      ParseTowerBlockModel(j.dump());
      ADD_FAILURE() << "accepted " << c.change;
    } catch (const std::invalid_argument& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.rfind("tower_block_model: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.field), std::string::npos) << what;
    }
  }
}

// The return each app's tuning states (tools/towerblock_configs/make_tower_block_models.py).
struct PackagedCase {
  const char* app;
  double targetReturn;
};

class PackagedTowerBlockModelTest : public ::testing::TestWithParam<PackagedCase> {};

// Collecting after level k's block returns (chance to land the blocks of levels 0..k) x level k's
// multiplier per unit bet; the best collect point is the figure the script prints. Recomputed here as a
// product of each level's own landing chance, so a table whose chances differ by level would be caught.
TEST_P(PackagedTowerBlockModelTest, EveryCollectPointReturnsJustUnderTheStatedReturn) {
  const PackagedCase c = GetParam();
  const auto asset = engine::Resources::LoadJson(std::string("Apps/") + c.app + "/GameConfigs");
  ASSERT_TRUE(asset);
  const auto model = Parse(asset->at("defaultConfig").at("tower_block_model").dump());
  ASSERT_EQ(model->Towers.size(), 3u);
  EXPECT_EQ(model->Speeds.size(), 3u);
  for (size_t b = 0; b < model->Towers.size(); ++b) {
    const RoadModel& tower = model->Towers[b];
    const size_t risks = tower.ChanceItems.front().LaneModels.size();
    ASSERT_EQ(risks, 3u);
    for (size_t r = 0; r < risks; ++r) {
      double landed = 1;
      double best = 0;
      double worst = 1e9;
      float lastMultiplier = 0;
      for (const LaneChanceItem& level : tower.ChanceItems) {
        const LaneModel& lane = level.LaneModels.at(r);
        landed *= lane.Probability;
        const double back = landed * lane.Multiplier;
        best = std::max(best, back);
        worst = std::min(worst, back);
        EXPECT_GT(lane.Multiplier, lastMultiplier) << "each level pays more than the one below";
        lastMultiplier = lane.Multiplier;
      }
      SCOPED_TRACE(std::string(c.app) + " tower " + std::to_string(b) + " risk " + std::to_string(r));
      EXPECT_LE(best, c.targetReturn + 1e-6);
      EXPECT_GE(worst, c.targetReturn - 0.01);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(TowerBlockApps, PackagedTowerBlockModelTest,
                         ::testing::Values(PackagedCase{"Yorvel", 0.97}, PackagedCase{"Abrell", 0.965}),
                         [](const ::testing::TestParamInfo<PackagedCase>& p) { return std::string(p.param.app); });

}  // namespace
}  // namespace tovak::game
