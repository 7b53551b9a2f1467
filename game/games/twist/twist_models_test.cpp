// The Twist model: its JSON reads into the models, and a model the game cannot play is refused when it
// is read, naming the key and the field.

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <stdexcept>
#include <string>

#include "game/games/twist/twist_models.h"
#include "game/games/twist/twist_test_util.h"

namespace tovak::game {
namespace {

using testing::TwistTestModelJson;

// Ring 2 is checked at an instant-reward step and ring 0 at a regular one, so both step types are
// read back from their numbers.
TEST(TwistModelTest, ReadsEveryField) {
  // The cast throws std::bad_any_cast on an empty result or another pointer type, which ends the
  // test before a field is read.
  const auto model = std::any_cast<std::shared_ptr<const TwistModel>>(ParseTwistModel(TwistTestModelJson().dump()));
  EXPECT_FLOAT_EQ(model->RewardedMultiplier, 2);
  EXPECT_EQ(model->DistributionSampleCount, 100);
  EXPECT_EQ(model->Bets, (std::vector<int64_t>{10, 50, 100}));
  const TwistRiskModel& risk = model->Segments.at(0).Boards.at(0).Risks.at(0);
  EXPECT_EQ(risk.ElementWinPercentages.size(), 5u);
  EXPECT_FLOAT_EQ(risk.RewindThresholdMultiplier, 2);
  ASSERT_EQ(risk.Rings.size(), 3u);
  EXPECT_EQ(risk.Rings[2].RewindStepCount, 2);
  // Equality also compares StepIndex, which has no JSON field and therefore stays 0 on both sides.
  EXPECT_EQ(risk.Rings[2].Steps[2], RingStep(RingStepType::InstantReward, 5));
  EXPECT_EQ(risk.Rings[0].Steps[3], RingStep(RingStepType::Regular, 4));
}

// Having nothing to read is told apart from a refusal: the result is empty and no exception is
// thrown.
TEST(TwistModelTest, EmptyTextOrNullIsNoModel) {
  EXPECT_FALSE(ParseTwistModel("").has_value());
  EXPECT_FALSE(ParseTwistModel("null").has_value());
}

TEST(TwistModelTest, ExtraRingModelsAreAccepted) {
  nlohmann::json json = TwistTestModelJson();
  // This must be a reference, since a copy would leave the dumped JSON with its three rings. The
  // push makes a fourth by repeating the first.
  auto& rings = json["segments"][0]["boards"][0]["risks"][0]["rings"];
  rings.push_back(rings[0]);
  EXPECT_NO_THROW(ParseTwistModel(json.dump()));
}

// One change to an otherwise playable model, with the refusal it must cause.
struct Refusal {
  // Becomes the end of the test's name, so it must be unique in the suite and hold only letters,
  // digits or underscores.
  const char* name;
  const char* pointer;  // JSON pointer of the value changed
  nlohmann::json value;
  const char* reason;   // the start of the error after the key
};

class TwistModelRefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(TwistModelRefusalTest, RefusesNamingKeyAndField) {
  nlohmann::json json = TwistTestModelJson();
  // Replaces one value in place and leaves the rest playable, so the refusal can be traced to that
  // value.
  json[nlohmann::json::json_pointer(GetParam().pointer)] = GetParam().value;
  // FAIL records the failure and returns without throwing, so the handler does not swallow it. An
  // exception of another type passes the handler and is reported by the test framework.
  try {
    ParseTwistModel(json.dump());
    FAIL() << "accepted";
  } catch (const std::invalid_argument& e) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. WeightsShort relies on it: the full message goes on with ", total 0.400000", which the
    // case leaves out.
    EXPECT_EQ(std::string(e.what()).rfind(std::string("\"twist_model\" ") + GetParam().reason, 0), 0u) << e.what();
  }
}

// Each case must break only the rule it names, or an earlier check would answer first. SixWeights
// therefore still totals 1 (0.5 + 5 x 0.1), leaving just the count to refuse, and NegativeWeight
// stops at the sign of entry 1 before any total is compared. The two -1 and -3 cases show that the
// reported number is the one read, not one clamped to 0.
INSTANTIATE_TEST_SUITE_P(
    Limits, TwistModelRefusalTest,
    ::testing::Values(
        Refusal{"NoBets", "/bets", nlohmann::json::array(), "bets: must not be empty"},
        Refusal{"ZeroBet", "/bets/1", 0, "bets[1]: must be at least 1"},
        Refusal{"ZeroSampleCount", "/distribution_sample_count", 0, "distribution_sample_count: must be at least 1, is 0"},
        Refusal{"NegativeSampleCount", "/distribution_sample_count", -3, "distribution_sample_count: must be at least 1, is -3"},
        Refusal{"NoSegments", "/segments", nlohmann::json::array(), "segments: must not be empty"},
        Refusal{"NoBoards", "/segments/0/boards", nlohmann::json::array(), "segments[0].boards: must not be empty"},
        Refusal{"NoRisks", "/segments/0/boards/0/risks", nlohmann::json::array(), "segments[0].boards[0].risks: must not be empty"},
        Refusal{"SixWeights", "/segments/0/boards/0/risks/0/element_win_percentages", {0.5, 0.1, 0.1, 0.1, 0.1, 0.1},
                "segments[0].boards[0].risks[0].element_win_percentages: must list 1 to 5 weights, lists 6"},
        Refusal{"NegativeWeight", "/segments/0/boards/0/risks/0/element_win_percentages/1", -0.2,
                "segments[0].boards[0].risks[0].element_win_percentages[1]: must be a finite number of at least 0"},
        Refusal{"WeightsShort", "/segments/0/boards/0/risks/0/element_win_percentages", {0.2, 0.2},
                "segments[0].boards[0].risks[0].element_win_percentages: must total 1"},
        Refusal{"TooFewRings", "/segments/0/boards/0/risks/0/rings", {testing::TwistTestRing(false), testing::TwistTestRing(false)},
                "segments[0].boards[0].risks[0].rings: must list at least 3 rings, lists 2"},
        Refusal{"RingWithoutSteps", "/segments/0/boards/0/risks/0/rings/1/steps", nlohmann::json::array(),
                "segments[0].boards[0].risks[0].rings[1].steps: must not be empty"},
        Refusal{"UnknownStepType", "/segments/0/boards/0/risks/0/rings/0/steps/3/type", 2,
                "segments[0].boards[0].risks[0].rings[0].steps[3].type: must be 0 or 1, is 2"},
        Refusal{"ZeroRewind", "/segments/0/boards/0/risks/0/rings/2/rewind_step_count", 0,
                "segments[0].boards[0].risks[0].rings[2].rewind_step_count: must be at least 1, is 0"},
        Refusal{"NegativeRewind", "/segments/0/boards/0/risks/0/rings/0/rewind_step_count", -1,
                "segments[0].boards[0].risks[0].rings[0].rewind_step_count: must be at least 1, is -1"}),
    [](const ::testing::TestParamInfo<Refusal>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tovak::game
