/*
 * Checks how the timed feature models are read from JSON, written back and turned into an offer
 * decision. Values shared by the models are compared through ITimedFeatureModel with ExpectTimed,
 * and what a model adds is compared through its own getters. The parsing test takes its input from
 * one fixture file by config key, while the other tests build models in code or from inline JSON.
 */
#include "game/account/timed_feature_models.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "game/account/account_test_util.h"
#include "game/account/feature_config_keys.h"

namespace tovak::game {
namespace {

using account_test::FixtureMember;
using account_test::ParseModel;

template <class T>
T FromFixture(std::string_view key) {
  return ParseModel<T>(FixtureMember("feature_models.json", std::string(key)));
}

// Rows are brace-initialised by position, so the member order is part of each expectation: two
// flags, the play count, then duration before interval.
struct Timed {
  bool enabled, showButtonAlways;
  int32_t playCountThreshold;
  int64_t durationMs, intervalMs;
};
// Uses EXPECT rather than ASSERT, so one run reports every getter that differs.
void ExpectTimed(const ITimedFeatureModel& model, const Timed& expected) {
  EXPECT_EQ(model.Enabled(), expected.enabled);
  EXPECT_EQ(model.ShowButtonAlways(), expected.showButtonAlways);
  EXPECT_EQ(model.PlayCountThreshold(), expected.playCountThreshold);
  EXPECT_EQ(model.DurationMs(), expected.durationMs);
  EXPECT_EQ(model.IntervalMs(), expected.intervalMs);
}

TEST(TimedFeatureModelsTest, EachModelParsesItsMembers) {
  const auto shield = FromFixture<ShieldModel>(FeatureConfigKeys::Shield);
  ExpectTimed(shield, {true, false, 30, 60000, 3600000});
  // Exact comparison works because 0.5 has an exact binary form, as has the 2.0 below.
  EXPECT_EQ(shield.Threshold(), 0.5f);

  const auto jackpot = FromFixture<JackpotModel>(FeatureConfigKeys::Jackpot);
  ExpectTimed(jackpot, {true, true, 5, 1000, 2000});
  EXPECT_EQ(jackpot.Threshold(), 2.0f);

  const auto hyperDrive = FromFixture<HyperDriveModel>(FeatureConfigKeys::HyperDrive);
  ExpectTimed(hyperDrive, {true, true, 20, 0, 7200000});  // "duration_ms" is not read: always 0
  EXPECT_EQ(hyperDrive.PlayCount(), 10);
  EXPECT_EQ(hyperDrive.StepCount(), 3);

  // "show_button_always" and "duration_ms" in the JSON are not read.
  const auto freeBalls = FromFixture<FreeBallsModel>(FeatureConfigKeys::FreeBalls);
  ExpectTimed(freeBalls, {true, false, 15, 0, 600000});
  EXPECT_EQ(freeBalls.BallCount(), 5);

  const auto gates = FromFixture<MultiplyGateModel>(FeatureConfigKeys::MultiplyGate);
  ExpectTimed(gates, {true, false, 40, 30000, 900000});
  EXPECT_EQ(gates.AvailableRows(), (std::vector<std::vector<int32_t>>{{3, 5, 7}, {4, 6}}));
  // The literals are floats on purpose: a parsed double 0.7 would not equal 0.7f.
  EXPECT_EQ(gates.MultipliersByChance(), (std::vector<float>{0.7f, 0.2f, 0.1f}));
  EXPECT_EQ(gates.CoveredPegCount(), 2);
}

TEST(TimedFeatureModelsTest, NewModelsAreOffAndKeepDefaultsForMissingMembers) {
  ExpectTimed(ShieldModel(), {false, false, 0, 0, 0});
  ExpectTimed(HyperDriveModel(), {false, false, 0, 0, 0});
  ExpectTimed(FreeBallsModel(), {false, false, 0, 0, 0});
  ExpectTimed(MultiplyGateModel(), {false, false, 0, 0, 0});
  // The interval arrives as the text "90" and must still be read as the number 90.
  const auto shield = ParseModel<ShieldModel>(R"({"enabled": true, "interval_ms": "90"})");
  ExpectTimed(shield, {true, false, 0, 0, 90});
  EXPECT_EQ(shield.Threshold(), 0.0f);
}

TEST(TimedFeatureModelsTest, WritesTheJsonItReads) {
  // The whole text is compared, so the order of the members counts too. 1.25 is exact in binary
  // and prints without rounding digits.
  const ShieldModel shield(true, true, 1.25f, 12, 500, 700);
  EXPECT_EQ(ToJsonValue(shield).dump(),
            R"({"enabled":true,"show_button_always":true,"threshold":1.25,"play_count_threshold":12,"duration_ms":500,"interval_ms":700})");
  const FreeBallsModel balls(true, 4, 8, 100);
  EXPECT_EQ(ToJsonValue(balls).dump(), R"({"enabled":true,"ball_count":4,"play_count_threshold":8,"interval_ms":100})");
}

TEST(TimedFeatureModelsTest, OffersAPowerUpOnlyWhenEnabledReachedAndCooledDown) {
  // With an interval of 5000, a use at 10000 blocks the offer up to and including 15000, so 15001
  // is the first time that passes. The duration of 1000 does not lengthen the wait.
  const ShieldModel shield(true, false, 1, 30, 1000, 5000);
  const ShieldModel always(true, true, 1, 30, 1000, 5000);
  const ShieldModel disabled(false, true, 1, 0, 1000, 5000);
  // Last use 10 plus this interval exceeds the 64-bit range. The cool-down must count as still
  // running, not as over because a sum wrapped to a negative time.
  const ShieldModel endless(true, true, 1, 0, 0, std::numeric_limits<int64_t>::max());
  struct Case {
    const char* name;
    const ITimedFeatureModel& model;
    int32_t plays;
    std::optional<int64_t> lastUse;
    int64_t now;
    bool offered;
  };
  // Without a last use only the flags and the play count decide: 29 of 30 plays is too few,
  // showButtonAlways waives the threshold, and a disabled model stays off even with that flag and
  // a threshold of 0.
  const Case cases[] = {
      {"never used, enough plays", shield, 30, std::nullopt, 0, true},
      {"too few plays", shield, 29, std::nullopt, 0, false},
      {"button always shown", always, 0, std::nullopt, 0, true},
      {"disabled", disabled, 100, std::nullopt, 0, false},
      {"cool-down running", shield, 30, 10000, 14999, false},
      {"cool-down ends now", shield, 30, 10000, 15000, false},
      {"cool-down over", shield, 30, 10000, 15001, true},
      {"interval beyond the clock", endless, 0, 10, std::numeric_limits<int64_t>::max(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(CanOfferTimedFeature(c.model, c.plays, c.lastUse, c.now), c.offered) << c.name;
}

}  // namespace
}  // namespace tovak::game
