/*
 * Covers the lane draws, the fallback for an unknown risk, the JSON mapping and the validation of
 * roads. Random outcomes are pinned down either by a seed with a tolerance or by chances that
 * leave only one possible result.
 */
#include "game/games/shared/lane_models.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/random.h"

namespace tovak::game {
namespace {

// IsDead makes a new draw on each call, so the loop counts independent reads of one lane; each
// true adds 1.
int DeathsIn(const LaneModel& lane, int draws) {
  int deaths = 0;
  for (int i = 0; i < draws; ++i) deaths += lane.IsDead();
  return deaths;
}

TEST(LaneModelTest, TheSurvivalChanceDecidesTheDeathDraw) {
  LaneModel often(1.2f, 0.8f);
  // The source is set before the first draw, which makes the count below repeatable.
  often.EnsureDeathSampler().SetUniformSource(MakeSeededUniformSource(3));
  const int deaths = DeathsIn(often, 1000);
  // A survival chance of 0.8 means about 200 deaths in 1000 draws; the bounds allow 40 either way.
  EXPECT_GT(deaths, 160);
  EXPECT_LT(deaths, 240);
  // At the ends of the range one weight is 0, so the outcome is certain and no seed is needed.
  EXPECT_EQ(DeathsIn(LaneModel(1, 0), 300), 300);
  EXPECT_EQ(DeathsIn(LaneModel(1, 1), 300), 0);
}

TEST(LaneModelTest, EachModelObjectKeepsOneSamplerOfItsOwn) {
  const LaneModel lane(2, 0.5f);
  (void)lane.IsDead();
  RandomDistribution* first = lane.DeathSampler();
  ASSERT_NE(first, nullptr);
  (void)lane.IsDead();
  EXPECT_EQ(lane.DeathSampler(), first);
  const LaneModel copy(lane);
  // Copying carries over the three numbers only; the copy builds its sampler on its own first
  // draw.
  EXPECT_EQ(copy.DeathSampler(), nullptr);
  (void)copy.IsDead();
  EXPECT_NE(copy.DeathSampler(), first);
}

TEST(LaneModelTest, GoldenHayIsOfferedByItsChance) {
  engine::Random::InitState(5);
  // No draw between 0 and 1 is at or below -1, and every such draw is at or below 1, so both
  // results hold whatever the seed.
  EXPECT_FALSE(LaneModel(1, 1, -1).IsGolden());
  EXPECT_TRUE(LaneModel(1, 1, 1).IsGolden());
}

TEST(LaneChanceItemTest, ARiskOutsideTheListFallsBackToTheFirstOrADeadlyLane) {
  LaneChanceItem item;
  item.LaneModels = {LaneModel(1.1f, 0.9f), LaneModel(1.5f, 0.7f), LaneModel(3, 0.3f)};
  EXPECT_EQ(item.GetLaneByRisk(1).Multiplier, 1.5f);
  EXPECT_EQ(item.GetLaneByRisk(5).Multiplier, 1.1f);
  EXPECT_EQ(item.GetLaneByRisk(-1).Multiplier, 1.1f);
  // The temporary item is gone after this statement, but the reference stays usable because an
  // empty list yields the function's static default lane.
  const LaneModel& none = LaneChanceItem{}.GetLaneByRisk(0);
  EXPECT_EQ(none.Multiplier, 0);
  EXPECT_EQ(none.Probability, 0);
}

TEST(RoadModelTest, ReadsItsLanesByTheirJsonNames) {
  const auto road = FromJsonValue<RoadModel>(nlohmann::json::parse(
      R"({"chance_items": [{"lane_by_risk": [{"multiplier": 1.25, "probability": 0.9, "golden_hay_probability": 0.1}, {}]}]})"));
  ASSERT_EQ(road.LaneCount(), 1);
  const LaneModel& lane = road.ChanceItems[0].LaneModels[0];
  EXPECT_EQ(lane.Multiplier, 1.25f);
  EXPECT_EQ(lane.Probability, 0.9f);
  EXPECT_EQ(lane.GoldenHayProbability, 0.1f);
  // The second lane was an empty JSON object, so its multiplier keeps the member default.
  EXPECT_EQ(road.ChanceItems[0].LaneModels[1].Multiplier, 0);
}

// Each refused text breaks one rule, and the expected field is the start of the message after the
// key, so a refusal for another reason fails the test. In the mismatch case the first lane lists
// one risk and the second lists two, so the error must name chance_items[1].
TEST(ValidateRoadsTest, RefusesUnplayableRoadsNamingKeyAndField) {
  const std::string good = R"({"lane_by_risk": [{"multiplier": 1.2, "probability": 0.9}]})";
  struct Case {
    std::string roads;
    std::string field;  // empty: accepted
  };
  const Case cases[] = {
      {"[]", "roads must list"},
      {R"([{"chance_items": []}])", "roads[0].chance_items must list"},
      {R"([{"chance_items": [{"lane_by_risk": []}]}])", "roads[0].chance_items[0].lane_by_risk must list"},
      {R"([{"chance_items": [{"lane_by_risk": [{"multiplier": 0, "probability": 0.5}]}]}])",
       "roads[0].chance_items[0].lane_by_risk[0].multiplier"},
      {R"([{"chance_items": [{"lane_by_risk": [{"multiplier": 2, "probability": 1.5}]}]}])",
       "roads[0].chance_items[0].lane_by_risk[0].probability"},
      {R"([{"chance_items": [{"lane_by_risk": [{"multiplier": 2, "probability": 0.5, "golden_hay_probability": -0.1}]}]}])",
       "roads[0].chance_items[0].lane_by_risk[0].golden_hay_probability"},
      {std::string(R"([{"chance_items": [)") + good + R"(, {"lane_by_risk": [{"multiplier": 2, "probability": 0.5}, {"multiplier": 3, "probability": 0.4}]}]}])",
       "roads[0].chance_items[1].lane_by_risk must list as many"},
      {std::string(R"([{"chance_items": [)") + good + "]}]", ""},
  };
  for (const Case& c : cases) {
    const std::string& text = c.roads;
    const auto roads = FromJsonValue<std::vector<RoadModel>>(nlohmann::json::parse(text));
    if (c.field.empty()) {
      EXPECT_NO_THROW(ValidateRoads("some_model", roads)) << text;
      continue;
    }
    try {
      ValidateRoads("some_model", roads);
      // Reached only when nothing was thrown; it records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << "accepted " << text;
    } catch (const std::invalid_argument& e) {
      // A search is enough, since the expected text leaves out the end of the message.
      EXPECT_NE(std::string(e.what()).find("some_model: " + c.field), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace tovak::game
