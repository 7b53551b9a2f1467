/*
 * Pins the stored JSON of the player records, the defaults used for absent members, and the
 * readiness rule of an automatic popup. The popup tests replace the UTC clock with a manual one
 * and advance play time through a test world, so both times in the rule are fixed. Member names
 * and their order are compared as exact text, so renaming or reordering a field in a JSON table
 * fails here.
 */
#include "game/account/player_records.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"
#include "game/foundation/text/date_utils.h"
#include "game/foundation/persistence/object_utils.h"

namespace tovak::game {
namespace {

template <class T>
T ReadBack(const std::string& json) {
  return ObjectUtils::FromJson<T>(json);
}

TEST(PlayerRecordsTest, RecordsUseTheirJsonNamesAndTheirDefaults) {
  EXPECT_EQ(ObjectUtils::ToJson(BonusUsage(1, 2, 3, 4)),
            R"({"spawn_model_index":1,"bar_model_index":2,"spawned_count":3,"collected_count":4})");
  EXPECT_EQ(ObjectUtils::ToJson(RewardedPlayUsage(2, 3, 1700000000000)),
            R"({"latest_segment_index":2,"remaining_usage_count":3,"last_usage_timestamp":1700000000000})");
  EXPECT_EQ(ObjectUtils::ToJson(EndlessChainUsage(4, 5, 6)), R"({"last_claimed_step_index":4,"first_claimed_at":5,"activated_at":6})");
  // Tutorials are stored by number, so changing the value of an enumerator would change the
  // meaning of saved progress.
  EXPECT_EQ(ObjectUtils::ToJson(TutorialProgression({TutorialType::RiskSelection, TutorialType::FreePlay})),
            R"({"completedTutorials":[2,12]})");
  EXPECT_EQ(ObjectUtils::ToJson(RemoveAdsData{7, 8}), R"({"next_seen_time":7,"last_index":8})");

  EXPECT_EQ(ReadBack<BonusUsage>(R"({"spawned_count":3})"), BonusUsage(0, 0, 3, 0));
  // An empty object gives index -1, not 0, which keeps "no segment yet" apart from the first
  // segment.
  EXPECT_EQ(ReadBack<RewardedPlayUsage>("{}"), RewardedPlayUsage(-1, 0, 0));
  EXPECT_EQ(ReadBack<EndlessChainUsage>(R"({"activated_at":9})"), EndlessChainUsage(-1, 0, 9));
  EXPECT_EQ(ReadBack<TutorialProgression>(R"({"completedTutorials":[0,11]})").CompletedTutorials,
            (std::vector<TutorialType>{TutorialType::Play, TutorialType::FirstStepTutorial}));
  EXPECT_EQ(ReadBack<RemoveAdsData>(R"({"last_index":2})"), (RemoveAdsData{0, 2}));
}

TEST(PlayerRecordsTest, CopyWithReplacesOnlyTheGivenFields) {
  const BonusUsage usage(1, 2, 3, 4);
  EXPECT_EQ(usage.CopyWith(), usage);
  EXPECT_EQ(usage.CopyWith(std::nullopt, 7), BonusUsage(1, 7, 3, 4));
  // A given 0 replaces the 1: the test is whether a value was passed, not whether it is nonzero.
  EXPECT_EQ(usage.CopyWith(0, std::nullopt, std::nullopt, 9), BonusUsage(0, 2, 3, 9));
}

class AutoPopupUserDataTest : public ::testing::Test {
 protected:
  void SetUp() override { DateUtils::SetClock(&utc_); }
  // The clock was installed by pointer and utc_ ends with the fixture, so it is taken out again
  // before that.
  void TearDown() override { DateUtils::SetClock(nullptr); }

  ManualUtcClock utc_{1'000'000};
  engine::testing::World world_{100.0};
  engine::testing::LogCapture log_;
};

TEST_F(AutoPopupUserDataTest, ReadyOnceTheIntervalPassedAndThePlayTimeExceedsTheInitialDelay) {
  world_.Step(25);  // 2.5 s of play
  struct Case {
    int64_t lastShown;
    int32_t interval;
    int32_t initialDelay;
    bool ready;
  };
  // Now is 1,000,000, so an interval of 60,000 requires a last showing before 940,000. The 2,500
  // ms played must also be more than the initial delay.
  const std::vector<Case> cases = {
      {0, 60'000, 2'000, true},
      {0, 60'000, 3'000, false},            // not played long enough
      {940'001, 60'000, 0, false},          // last + interval is still ahead
      {940'000, 60'000, 0, false},          // exactly now: not yet
      {939'999, 60'000, 0, true},
      {INT64_MAX, 60'000, 0, false},        // a stored time at the limit does not overflow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lastShown) + " " + std::to_string(c.initialDelay));
    AutoPopupUserData entry;
    entry.LastShownTime = c.lastShown;
    entry.Interval = c.interval;
    entry.InitialDelay = c.initialDelay;
    EXPECT_EQ(entry.IsReady(), c.ready);
  }
}

TEST_F(AutoPopupUserDataTest, StoredEntriesCarryIsReadyWhichReadingIgnores) {
  AutoPopupUserData entry;
  entry.Reason = AutoLBReason::LuckyChest;
  entry.Interval = 500;
  entry.InitialDelay = 100;
  entry.Showed();
  EXPECT_EQ(entry.LastShownTime, 1'000'000);
  const std::string json = ObjectUtils::ToJson(std::vector<AutoPopupUserData>{entry});
  // IsReady is false because the entry was shown at this very moment, and 1,000,000 is not before
  // 1,000,000 - 500.
  EXPECT_EQ(json, R"([{"reason":9,"interval":500,"initial_delay":100,"lastShownTime":1000000,"IsReady":false}])");
  // IsReady is computed and not a field, so the entry read back equals the one written.
  EXPECT_EQ(ReadBack<std::vector<AutoPopupUserData>>(json), std::vector<AutoPopupUserData>{entry});

  AutoPopupUserData other;
  other.LastShownTime = 5;
  other.Interval = 1;
  // Only the time of the last showing is taken over; the entry keeps its own interval of 500, not
  // the other's 1.
  entry.OverrideData(other);
  EXPECT_EQ(entry.LastShownTime, 5);
  EXPECT_EQ(entry.Interval, 500);
  EXPECT_THROW(ReadBack<AutoPopupUserData>(R"({"reason":"x"})"), std::invalid_argument) << "a bad member reaches the reader";
}

}  // namespace
}  // namespace tovak::game
