// The Limbo model's refusal at load, the target list of a board, the two-decimal rounding and the pay.

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/games/limbo/limbo_models.h"

namespace tovak::game {
namespace {

// The baseline every case starts from: bets 10 and 100, one segment, one risk level and one board.
// Its single range runs from 1.1 to 2 and then goes on by its step up to the board's target of 10.
// The two rows meet at 2 and weigh the same, so changing one field is enough to break exactly one
// rule.
nlohmann::json PlayableModel() {
  return nlohmann::json::parse(R"({
    "bet_amounts": [10, 100], "distribution_sample_count": 100, "multiplier_speed": 1.5,
    "segments": [{"min_play_count": 0, "models_by_risk": [{"boards": [{"target_multiplier": 10,
      "range_steps": [{"min": 1.1, "max": 2, "step": 0.1}],
      "limbo_data": [{"min_multiplier": 1, "max_multiplier": 2, "win_probability": 0.5},
                     {"min_multiplier": 2, "max_multiplier": 10, "win_probability": 0.5}]}]}]}]})");
}

// Sends the model through its JSON text, so the parser is tested on what it reads at load. An
// empty result means the model loaded. Only std::invalid_argument is caught, so an error of
// another type escapes and fails the test instead of passing for a refusal.
std::string RefusalOf(const nlohmann::json& model) {
  try {
    ParseLimboModel(model.dump());
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return "";
}

TEST(LimboModelsTest, APlayableModelLoadsWithEveryField) {
  // The cast names the exact type held in the std::any, a shared pointer to a const model; any
  // other type would throw std::bad_any_cast and fail the test.
  const auto model = std::any_cast<std::shared_ptr<const LimboModel>>(ParseLimboModel(PlayableModel().dump()));
  EXPECT_EQ(model->BetAmounts, (std::vector<int64_t>{10, 100}));
  EXPECT_EQ(model->DistributionSampleCount, 100);
  EXPECT_FLOAT_EQ(model->MultiplierSpeed, 1.5f);
  // The JSON has no key for this field, so -1 is the default that a missing key leaves in place.
  EXPECT_FLOAT_EQ(model->RewardedMultiplier, -1);
  const LimboBoardModel& board = model->Segments.at(0).ModelsByRisk.at(0).Boards.at(0);
  EXPECT_FLOAT_EQ(board.TargetMultiplier, 10);
  ASSERT_EQ(board.LimboData.size(), 2u);
  EXPECT_FLOAT_EQ(board.LimboData[1].MaxMultiplier, 10);
  EXPECT_FALSE(ParseLimboModel("").has_value());
  EXPECT_FALSE(ParseLimboModel("null").has_value());
}

// Every model the game cannot play is refused when it loads, naming the key and the field; a missing
// or zero "multiplier_speed" among them, which would otherwise fail the round after its bet was spent.
TEST(LimboModelsTest, AnUnplayableModelIsRefusedNamingItsField) {
  // One edit of the baseline: `pointer` is the JSON pointer of the value to replace, `value` what
  // goes there, and `refusal` the full message expected, whose path writes the same place with
  // dots and brackets.
  struct Case {
    const char* pointer;
    nlohmann::json value;
    const char* refusal;
  };
  // Array indexes in the messages count from 0: replacing the second bet is reported as
  // bet_amounts[1]. The max_multiplier of 1.5 is a fine number by itself and fails only against
  // its row's minimum of 2. In the last case a step of 0 makes the board's only range invalid, so
  // the target list's own error text appears behind the field's path.
  const std::vector<Case> cases = {
      {"/multiplier_speed", 0, "\"limbo_model\" multiplier_speed: must be a finite number above 0"},
      {"/multiplier_speed", -1, "\"limbo_model\" multiplier_speed: must be a finite number above 0"},
      {"/distribution_sample_count", 0, "\"limbo_model\" distribution_sample_count: must be at least 1"},
      {"/bet_amounts", nlohmann::json::array(), "\"limbo_model\" bet_amounts: must not be empty"},
      {"/bet_amounts/1", 0, "\"limbo_model\" bet_amounts[1]: must be at least 1"},
      {"/segments", nlohmann::json::array(), "\"limbo_model\" segments: must not be empty"},
      {"/segments/0/models_by_risk", nlohmann::json::array(), "\"limbo_model\" segments[0].models_by_risk: must not be empty"},
      {"/segments/0/models_by_risk/0/boards", nlohmann::json::array(),
       "\"limbo_model\" segments[0].models_by_risk[0].boards: must not be empty"},
      {"/segments/0/models_by_risk/0/boards/0/limbo_data", nlohmann::json::array(),
       "\"limbo_model\" segments[0].models_by_risk[0].boards[0].limbo_data: must not be empty"},
      {"/segments/0/models_by_risk/0/boards/0/limbo_data/1/max_multiplier", 1.5,
       "\"limbo_model\" segments[0].models_by_risk[0].boards[0].limbo_data[1].max_multiplier: must be a finite number of at "
       "least min_multiplier"},
      {"/segments/0/models_by_risk/0/boards/0/target_multiplier", 0,
       "\"limbo_model\" segments[0].models_by_risk[0].boards[0].target_multiplier: must be a finite number above 0"},
      {"/segments/0/models_by_risk/0/boards/0/range_steps/0/step", 0,
       "\"limbo_model\" segments[0].models_by_risk[0].boards[0].range_steps: Invalid limbo range_steps config for maxTarget:10. At "
       "least one valid range (step>0, max>min) is required."},
  };
  // The unchanged baseline must load first; otherwise a refusal below could come from the baseline
  // and not from the edit.
  EXPECT_EQ(RefusalOf(PlayableModel()), "");
  for (const Case& c : cases) {
    // A fresh copy for each case, so that one edit never carries over into the next.
    nlohmann::json model = PlayableModel();
    model[nlohmann::json::json_pointer(c.pointer)] = c.value;
    EXPECT_EQ(RefusalOf(model), c.refusal) << c.pointer;
  }
  // A missing key keeps the field's default of 0, so it must be refused with the same words as an
  // explicit 0.
  nlohmann::json missing = PlayableModel();
  missing.erase("multiplier_speed");
  EXPECT_EQ(RefusalOf(missing), "\"limbo_model\" multiplier_speed: must be a finite number above 0");
  // Each weight of 0 is allowed by itself and only their total fails, so the message names the
  // whole limbo_data list and no single row.
  nlohmann::json zeroWeights = PlayableModel();
  for (auto& row : zeroWeights["/segments/0/models_by_risk/0/boards/0/limbo_data"_json_pointer]) row["win_probability"] = 0;
  EXPECT_EQ(RefusalOf(zeroWeights),
            "\"limbo_model\" segments[0].models_by_risk[0].boards[0].limbo_data: the win_probability weights must total more than 0");
}

// The count: 1.1 to 2 by 0.1 gives 10 targets, 2 to 5 by 0.5 adds 6 because 2 is already there, 5
// to 8 by 1 adds 3 because 5 is, and the last range's step carries on to 9 and 10, which makes 21.
// The vectors are compared exactly, so each target must equal its literal's float, with no error
// left from repeated adding.
TEST(LimboModelsTest, TheTargetListOfTheExampleBoardHoldsTwentyOneTargets) {
  const std::vector<float> targets =
      CreateLimboTargetValues(10, {{1.1f, 2, 0.1f}, {2, 5, 0.5f}, {5, 8, 1}});
  const std::vector<float> expected = {1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.7f, 1.8f, 1.9f, 2, 2.5f,
                                       3,    3.5f, 4,    4.5f, 5,    6,    7,    8,    9,    10};
  EXPECT_EQ(targets, expected);
  // Ranges in any order, invalid ones ignored, overlapping ones giving each target once.
  EXPECT_EQ(CreateLimboTargetValues(10, {{5, 8, 1}, {2, 5, 0.5f}, {3, 3, 1}, {1, 9, 0}, {1.1f, 2, 0.1f}, {2, 3, 0.5f}}), expected);
}

TEST(LimboModelsTest, TheTargetListKeepsEdgesWithinTheToleranceAndRefusesEmptyLists) {
  // 1 + 3 x 0.3 overshoots 1.9 in single precision by less than the tolerance: 1.9 is kept.
  EXPECT_EQ(CreateLimboTargetValues(1.9f, {{1, 1.9f, 0.3f}}), (std::vector<float>{1, 1.3f, 1.6f, 1.9f}));
  // The last range continues up to the board's target.
  EXPECT_EQ(CreateLimboTargetValues(4, {{1, 2, 0.5f}}), (std::vector<float>{1, 1.5f, 2, 2.5f, 3, 3.5f, 4}));
  // The range itself is valid, but its first value, 2, is already above the maximum of 1.5, so the
  // error is the one about no target values.
  try {
    CreateLimboTargetValues(1.5f, {{2, 5, 0.5f}});
    ADD_FAILURE() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Invalid limbo range_steps config for maxTarget:1.5. No target values were produced.");
  }
  try {
    // Neither range is valid, the first because its ends are equal and the second because its step
    // is 0, so the other error is expected although both start below 2.5.
    CreateLimboTargetValues(2.5f, {{2, 2, 0.5f}, {1, 3, 0}});
    ADD_FAILURE() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Invalid limbo range_steps config for maxTarget:2.5. At least one valid range (step>0, max>min) is required.");
  }
}

TEST(LimboModelsTest, RollsRoundToTwoDecimalsHalfToEvenAndAWinPaysBetTimesTargetHalfToEven) {
  // 1.125 and 1.375 are exact in binary and so true ties: 112.5 hundredths go to the even 112 and
  // 137.5 to the even 138. 1.4949 is no tie and simply goes down.
  EXPECT_FLOAT_EQ(LimboRound2(1.125f), 1.12f);
  EXPECT_FLOAT_EQ(LimboRound2(1.375f), 1.38f);
  EXPECT_FLOAT_EQ(LimboRound2(1.4949f), 1.49f);
  struct Pay {
    int64_t bet;
    float target;
    int64_t reward;
  };
  // The ties show the rule: 1 x 2.5 = 2.5 goes down to 2 while 3 x 2.5 = 7.5 goes up to 8, each to
  // its even neighbour. 3 x 1.01 = 3.03 just loses its fraction.
  for (const Pay& p : std::vector<Pay>{{3, 1.01f, 3}, {1, 2.5f, 2}, {3, 2.5f, 8}, {100, 1.5f, 150}, {100, 2, 200}, {10, 1.05f, 10}})
    EXPECT_EQ(LimboReward(p.bet, p.target), p.reward) << p.bet << " x " << p.target;
  // The product is far beyond 64 bits, and converting such a float straight to an integer is
  // undefined in C++, so the reward has to stop at the largest value.
  EXPECT_EQ(LimboReward(INT64_MAX, 1000), INT64_MAX);
  EXPECT_EQ(LimboBoardLabel(2), "2x");
  EXPECT_EQ(LimboBoardLabel(1.5f), "1.5x");
  EXPECT_EQ(LimboBoardLabel(10), "10x");
}

}  // namespace
}  // namespace tovak::game
