// The crash model's JSON names and defaults, its start multiplier, and the refusal of unplayable models at
// load with the key and the field named.

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/testing/world.h"
#include "game/games/shared/flight_models.h"

namespace tovak::game {
namespace {

// A new document for each call, so a test can break one field without touching the others. It
// leaves out both offers, the reclaim multiplier, the rewarded bet index and the second phase's
// pulse interval, which the defaults test relies on. The colour "nonsense" is there on purpose: an
// unreadable colour does not make a model unplayable.
nlohmann::json PlayableModel() {
  return nlohmann::json::parse(R"({
    "bet_amounts": [10, 20],
    "models_by_risk": [{"boards": [{
      "flight_data": [{"min_multiplier": 1, "max_multiplier": 2, "win_probability": 0.5},
                      {"min_multiplier": 2, "max_multiplier": 10, "win_probability": 0.5}],
      "max_multiplier": 10, "speed": 1, "max_time_ms": 20000, "ease_array": [1, 2, 4, 8]}]}],
    "visual_phases": [{"threshold": 1, "pulse_interval": 1, "color": "#FF000080"}, {"threshold": 2, "color": "nonsense"}]
  })");
}

TEST(FlightModelTest, MissingPropertiesKeepTheirDefaults) {
  const auto model = std::any_cast<std::shared_ptr<const FlightModel>>(ParseFlightModel(PlayableModel().dump()));
  EXPECT_EQ(model->Insurance.PlayCountInterval, -1);
  EXPECT_EQ(model->Insurance.InsuranceMultiplier, 0);
  EXPECT_EQ(model->FreeFlight.PlayCountInterval, -1);
  EXPECT_EQ(model->FreeFlight.BetAmount, 0);
  EXPECT_EQ(model->RewardedBetStartIndex, 65535);
  EXPECT_EQ(model->ReclaimMultiplier, 0);
  ASSERT_EQ(model->VisualPhases.size(), 2u);
  EXPECT_EQ(model->VisualPhases[1].PulseInterval, 1);
  const FlightBoardModel* board = model->BoardAt(0, 0);
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->MaxFlightDurationMs, 20000);
  EXPECT_EQ(board->Weights(), (std::vector<float>{0.5f, 0.5f}));
  EXPECT_FLOAT_EQ(board->EaseCurve().Evaluate(1), 1.0f);
  // The points 1, 2, 4, 8 divided by the largest are 0.125, 0.25, 0.5 and 1, so the curve ends at
  // 1 and passes 0.25 halfway.
  EXPECT_FLOAT_EQ(board->EaseCurve().Evaluate(0.5f), 0.25f);
  // An empty text and a JSON null both mean "no model": the result is an empty std::any, not an
  // exception.
  EXPECT_TRUE(ParseFlightModel("").has_value() == false);
  EXPECT_TRUE(ParseFlightModel("null").has_value() == false);
}

TEST(FlightModelTest, StartMultiplierIsZeroOnlyForBoardsThatCrashBelowOne) {
  FlightModel model;
  FlightBoardModel low, high;
  // One row starting at 0.5 is enough to make the whole board start at 0, although the other row
  // starts at 2.
  low.FlightDataRows = std::vector<FlightData>{{0.5f, 1, 1}, {2, 3, 1}};
  high.FlightDataRows = std::vector<FlightData>{{1, 2, 1}, {3, 4, 1}};
  model.ModelsByRisk = std::vector<FlightRiskModel>{FlightRiskModel{std::vector<FlightBoardModel>{low, high}}};
  EXPECT_EQ(model.GetStartMultiplier(0, 0), 0);
  EXPECT_EQ(model.GetStartMultiplier(0, 1), 1);
  // The only risk index here is 0, so -1 and 1 lie just outside on either side and fall back to 1.
  EXPECT_EQ(model.GetStartMultiplier(-1, 0), 1);
  EXPECT_EQ(model.GetStartMultiplier(1, 0), 1);
}

TEST(FlightModelTest, RandomMultiplierStaysInItsRow) {
  engine::testing::World world;
  const FlightData row(1.5f, 2.5f, 1);
  // The draws are random, so the test checks the bounds over many of them and expects no
  // particular value.
  for (int i = 0; i < 200; ++i) {
    const float m = row.RandomMultiplier();
    EXPECT_GE(m, 1.5f);
    EXPECT_LE(m, 2.5f);
  }
}

// Each unplayable model is refused with the key and the field in the message.
TEST(FlightModelTest, UnplayableModelsAreRefusedNamingTheField) {
  // The JSON pointer says which value to replace, and the field is a part of the message that the
  // refusal must contain.
  struct Case {
    const char* pointer;
    nlohmann::json value;
    const char* field;
  };
  // Some values are wrong only beside their neighbours: 1.5 is below that row's minimum of 2, and
  // the threshold 0.5 is below the first phase's 1.
  const Case cases[] = {
      {"/bet_amounts", nlohmann::json::array(), "bet_amounts"},
      {"/bet_amounts/1", 0, "bet_amounts[1]"},
      {"/models_by_risk", nlohmann::json::array(), "models_by_risk"},
      {"/models_by_risk/0/boards", nullptr, "models_by_risk[0].boards"},
      {"/models_by_risk/0/boards/0/flight_data", nlohmann::json::array(), "models_by_risk[0].boards[0].flight_data"},
      {"/models_by_risk/0/boards/0/flight_data/1/max_multiplier", 1.5, "flight_data[1].max_multiplier"},
      {"/models_by_risk/0/boards/0/flight_data/0/win_probability", -1, "flight_data[0].win_probability"},
      {"/models_by_risk/0/boards/0/max_multiplier", 0, "boards[0].max_multiplier"},
      {"/models_by_risk/0/boards/0/max_time_ms", 0, "boards[0].max_time_ms"},
      {"/models_by_risk/0/boards/0/speed", -2, "boards[0].speed"},
      {"/models_by_risk/0/boards/0/ease_array", nlohmann::json::array(), "boards[0].ease_array"},
      {"/models_by_risk/0/boards/0/ease_array", {0, 0}, "boards[0].ease_array"},
      {"/rewarded_bet_start_index", -1, "rewarded_bet_start_index"},
      {"/visual_phases/1/threshold", 0.5, "visual_phases[1].threshold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer);
    nlohmann::json json = PlayableModel();
    // Indexing with a pointer replaces a value or creates a missing member. The rewarded bet index
    // needs the latter, as the playable model does not have it.
    json[nlohmann::json::json_pointer(c.pointer)] = c.value;
    try {
      ParseFlightModel(json.dump());
      // Reached only when nothing was thrown. The failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      const std::string message = e.what();
      // A search backwards from position 0 can match only at the start, so this checks the prefix.
      EXPECT_EQ(message.rfind("flight_model_v3: ", 0), 0u) << message;
      EXPECT_NE(message.find(c.field), std::string::npos) << message;
    }
  }
  {  // no row with a weight
    nlohmann::json json = PlayableModel();
    // Both rows must lose their weight, as one weight above 0 is enough for a draw. That takes
    // more than the single replacement of the table above. The reference makes the change reach
    // the document.
    for (auto& row : json["models_by_risk"][0]["boards"][0]["flight_data"]) row["win_probability"] = 0;
    EXPECT_THROW(ParseFlightModel(json.dump()), std::invalid_argument);
  }
  // A text where a list belongs is also reported as invalid_argument.
  EXPECT_THROW(ParseFlightModel("{\"bet_amounts\": \"x\"}"), std::invalid_argument);
}

TEST(FlightModelTest, CrashTimeFollowsTheCurve) {
  const engine::AnimationCurve linear = engine::AnimationCurve::Linear(0, 0, 1, 1);
  EXPECT_NEAR(FlightCrashTime(linear, 1, 100, 1, 10), 0, 0.001);
  // The target 6 is halfway between 1 and 11, so on a straight curve it is reached after 5 of the
  // 10 seconds. The target 50 below is cut to the end and takes all 10.
  EXPECT_NEAR(FlightCrashTime(linear, 1, 11, 6, 10), 5, 0.001);
  EXPECT_NEAR(FlightCrashTime(linear, 1, 11, 50, 10), 10, 0.001);
  EXPECT_NEAR(FlightCrashTime(linear, 5, 5, 7, 10), 0, 0.001);
}

}  // namespace
}  // namespace tovak::game
