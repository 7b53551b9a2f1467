// The penalty model as the remote configuration gives it: the JSON names, the goal draw of a shoot point
// from its own batch, and the refusal of a model the game cannot play, naming the field.

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "game/games/penaltyshoot/penalty_models.h"

namespace tovak::game {
namespace {

nlohmann::json PlayableModel() {
  return nlohmann::json::parse(R"({
    "bets": [10, 50, 100],
    "segments": [{"min_play_count": 0, "boards": [
      {"risks": [{"shoot_points": [{"id": 0, "multiplier": 1.5, "win_probability": 0.6},
                                   {"id": 2, "multiplier": 2, "win_probability": 0.45},
                                   {"id": 5, "multiplier": 3, "win_probability": 0.3}]},
                 {"shoot_points": [{"id": 8, "multiplier": 5, "win_probability": 0.18}]}]},
      {"risks": [{"shoot_points": [{"id": 1, "multiplier": 1.2, "win_probability": 0.8}]}]}]}]})");
}

std::shared_ptr<const PenaltyShootModel> Parse(const nlohmann::json& json) {
  return std::any_cast<std::shared_ptr<const PenaltyShootModel>>(ParsePenaltyShootModel(json.dump()));
}

int GoalsIn(ShootPointModel& point, int shots) {
  int goals = 0;
  for (int i = 0; i < shots; ++i) goals += point.IsGoal() ? 1 : 0;
  return goals;
}

TEST(PenaltyModelsTest, ReadsTheJsonNamesAndGivesEveryShootPointItsSampler) {
  const auto model = Parse(PlayableModel());
  EXPECT_EQ(model->RewardedMultiplier, -1);
  EXPECT_EQ(model->Bets, (std::vector<int64_t>{10, 50, 100}));
  ASSERT_EQ(model->Segments.size(), 1u);
  const auto& boards = model->Segments[0].Boards;
  ASSERT_EQ(boards.size(), 2u);
  const ShootPointModel& point = boards[0].Risks[0].ShootPoints.at(2);
  EXPECT_EQ(point.Id, 5);
  EXPECT_FLOAT_EQ(point.Multiplier, 3.0f);
  EXPECT_FLOAT_EQ(point.WinProbability, 0.3f);
  ASSERT_NE(point.Distributor(), nullptr);
  EXPECT_EQ(point.Distributor()->NumberOfSamples(), 100);
  // The selector's text is the first risk's target count.
  EXPECT_EQ(boards[0].OptionText(), "3");
  EXPECT_EQ(boards[1].OptionText(), "1");
  EXPECT_FALSE(ParsePenaltyShootModel("").has_value());
  EXPECT_FALSE(ParsePenaltyShootModel("null").has_value());
}

TEST(PenaltyModelsTest, TheGoalDrawFollowsTheBatchOfTheShootPoint) {
  ShootPointModel always(0, 2, 1), never(1, 2, 0);
  EXPECT_EQ(GoalsIn(always, 250), 250);
  EXPECT_EQ(GoalsIn(never, 250), 0);

  // 100 shots are exactly one batch: the goals are the batch's zeros, about 30 of 100.
  ShootPointModel point(3, 2, 0.3f);
  point.TryCreateDistribution();
  point.Distributor()->SetUniformSource(MakeSeededUniformSource(7));
  const int goals = GoalsIn(point, 100);
  EXPECT_GE(goals, 15);
  EXPECT_LE(goals, 45);

  // Equal settings, separate batches: the same seed gives the same shots, a draw from one leaves the other.
  ShootPointModel first(4, 2, 0.5f), second(4, 2, 0.5f);
  first.TryCreateDistribution();
  second.TryCreateDistribution();
  EXPECT_NE(first.Distributor(), second.Distributor());
  first.Distributor()->SetUniformSource(MakeSeededUniformSource(3));
  second.Distributor()->SetUniformSource(MakeSeededUniformSource(3));
  std::vector<bool> a, b;
  for (int i = 0; i < 10; ++i) a.push_back(first.IsGoal());
  for (int i = 0; i < 10; ++i) b.push_back(second.IsGoal());
  EXPECT_EQ(a, b);

  // The chance is read when the sampler is made.
  always.WinProbability = 0;
  EXPECT_TRUE(always.IsGoal());
}

TEST(PenaltyModelsTest, ReReadingMakesFreshSamplers) {
  const auto first = Parse(PlayableModel());
  const auto second = Parse(PlayableModel());
  EXPECT_NE(first->Segments[0].Boards[0].Risks[0].ShootPoints[0].Distributor(),
            second->Segments[0].Boards[0].Risks[0].ShootPoints[0].Distributor());
  EXPECT_NE(first->Segments[0].Boards[0].Risks[0].ShootPoints[0].Distributor(),
            first->Segments[0].Boards[0].Risks[0].ShootPoints[1].Distributor());
}

TEST(PenaltyModelsTest, AModelTheGameCannotPlayIsRefusedNamingTheField) {
  struct Case {
    const char* pointer;
    nlohmann::json value;
    const char* field;
  };
  const Case cases[] = {
      // No such target in the goal, nor a keeper zone for it.
      {"/segments/0/boards/0/risks/0/shoot_points/1/id", 10, "segments[0].boards[0].risks[0].shoot_points[1].id"},
      {"/segments/0/boards/0/risks/0/shoot_points/1/id", -1, "segments[0].boards[0].risks[0].shoot_points[1].id"},
      // A random shot needs a target to pick.
      {"/segments/0/boards/0/risks/1/shoot_points", nlohmann::json::array(), "segments[0].boards[0].risks[1].shoot_points"},
      {"/segments/0/boards/0/risks/0/shoot_points/1/multiplier", -2, "segments[0].boards[0].risks[0].shoot_points[1].multiplier"},
      {"/segments/0/boards/0/risks/0/shoot_points/1/win_probability", 1.2, "segments[0].boards[0].risks[0].shoot_points[1].win_probability"},
      {"/segments/0/boards/0/risks/0/shoot_points/1/win_probability", -0.1, "segments[0].boards[0].risks[0].shoot_points[1].win_probability"},
      {"/segments/0/boards/1/risks", nlohmann::json::array(), "segments[0].boards[1].risks"},
      {"/segments/0/boards", nlohmann::json::array(), "segments[0].boards"},
      {"/segments", nlohmann::json::array(), "segments"},
      {"/bets", nlohmann::json::array(), "bets"},
      {"/bets/2", 0, "bets[2]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pointer) + " = " + c.value.dump());
    nlohmann::json json = PlayableModel();
    json[nlohmann::json::json_pointer(c.pointer)] = c.value;
    try {
      ParsePenaltyShootModel(json.dump());
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind("\"penalty_shoot_model\" " + std::string(c.field) + ":", 0), 0u) << message;
    }
  }
  EXPECT_THROW(ParsePenaltyShootModel("{"), std::invalid_argument);
}

}  // namespace
}  // namespace tovak::game
