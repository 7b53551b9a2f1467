/*
 * Covers the choice of a segment from an unsorted list, once by play count with TryToUpdateSegment
 * and once by balance with FindSegmentByBalance. The play count cases also follow the
 * SegmentSelection that carries the wait between two evaluations: a call sets the remaining
 * rounds, and the next unforced call is refused until they are counted down. A small card model
 * shows how a game joins the base JSON tables with its own.
 */
#include "game/account/play_count_segmented_model.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "game/account/account_test_util.h"
#include "game/account/segment_by_balance.h"

namespace tovak::game {
namespace {

using account_test::ParseModel;

constexpr int32_t kNoHigherSegment = std::numeric_limits<int32_t>::max();

// A game model as the games declare theirs: segments under the game's own JSON name.
struct CardSegment : PlayCountSegmentedModel {
  int32_t cards = 0;
  static auto JsonFields() {
    // The base table has to be joined in by hand; without it "min_play_count" would not be read
    // for a card segment.
    return std::tuple_cat(PlayCountSegmentedModel::JsonFields(), std::tuple{JsonField("cards", &CardSegment::cards)});
  }
};
struct CardGameModel : PlayCountSegmentedModelContainer<CardSegment> {
  static auto JsonFields() {
    return std::tuple_cat(RewardedClaimEnabledModel::JsonFields(),
                          std::tuple{JsonField("segmented_cards", &CardGameModel::Segments)});
  }
};

TEST(PlayCountSegmentedModelTest, AGameModelNamesItsSegmentList) {
  const auto model = ParseModel<CardGameModel>(
      R"({"rewarded_multiplier": 2.5, "segmented_cards": [{"min_play_count": 10, "cards": 3}, {"cards": 1}]})");
  EXPECT_EQ(model.RewardedMultiplier, 2.5f);
  ASSERT_EQ(model.Segments.size(), 2u);
  EXPECT_EQ(model.Segments[0].MinPlayCount, 10);
  EXPECT_EQ(model.Segments[0].cards, 3);
  // The second segment gives no "min_play_count", so it keeps 0 and applies from the first round.
  EXPECT_EQ(model.Segments[1].MinPlayCount, 0);

  // This model reads its list from "segmented_cards", so a list under "segments" is ignored and
  // both fields keep their defaults.
  const auto bare = ParseModel<CardGameModel>(R"({"segments": [{"min_play_count": 1}]})");
  EXPECT_EQ(bare.RewardedMultiplier, -1.0f);  // no rewarded claim
  EXPECT_TRUE(bare.Segments.empty());
  EXPECT_EQ(RewardedClaimEnabledModel().RewardedMultiplier, -1.0f);
}

TEST(PlayCountSegmentedModelTest, ChoosesTheHighestSegmentReachedAndCountsToTheNext) {
  // Unsorted, with a tie at 50: the earlier one in the list wins.
  const std::vector<PlayCountSegmentedModel> segments = {
      PlayCountSegmentedModel(50), PlayCountSegmentedModel(0), PlayCountSegmentedModel(200), PlayCountSegmentedModel(50)};
  struct Case {
    int32_t plays;
    int32_t index;
    int32_t remaining;
  };
  // For 199 plays the highest threshold reached is 50, first found at index 0, and 200 - 199
  // leaves 1 round. From 200 on nothing higher is left, so the count is the int32 maximum.
  for (const Case& c : {Case{0, 1, 50}, Case{49, 1, 1}, Case{50, 0, 150}, Case{199, 0, 1}, Case{200, 2, kNoHigherSegment},
                        Case{5000, 2, kNoHigherSegment}}) {
    // A new selection has 0 rounds remaining, so the unforced call evaluates at once.
    SegmentSelection selection;
    EXPECT_TRUE(TryToUpdateSegment(selection, segments, c.plays, false)) << c.plays;
    EXPECT_EQ(selection.segmentIndex, c.index) << c.plays;
    EXPECT_EQ(selection.remainingPlayCountToRefreshSegment, c.remaining) << c.plays;
  }
}

TEST(PlayCountSegmentedModelTest, WaitsForTheRemainingPlaysUnlessForced) {
  const std::vector<PlayCountSegmentedModel> segments = {PlayCountSegmentedModel(0), PlayCountSegmentedModel(10)};
  SegmentSelection selection;
  ASSERT_TRUE(TryToUpdateSegment(selection, segments, 8, false));
  EXPECT_EQ(selection.remainingPlayCountToRefreshSegment, 2);
  // 12 plays already reach the second segment, but 2 rounds are still marked as remaining, so
  // nothing is evaluated.
  EXPECT_FALSE(TryToUpdateSegment(selection, segments, 12, false));
  EXPECT_EQ(selection.segmentIndex, 0);
  selection.remainingPlayCountToRefreshSegment = 0;  // the menu counted the rounds off
  EXPECT_TRUE(TryToUpdateSegment(selection, segments, 12, false));
  EXPECT_EQ(selection.segmentIndex, 1);
  // The last update left the int32 maximum as the remaining count, so only a forced call gets past
  // the wait here.
  EXPECT_TRUE(TryToUpdateSegment(selection, segments, 12, true));  // forced: evaluated again, same segment
  EXPECT_EQ(selection.segmentIndex, 1);
}

TEST(PlayCountSegmentedModelTest, NoApplicableSegmentLeavesTheSelection) {
  // Starts at index 1 rather than the default -1, so a reset of the selection would show.
  SegmentSelection selection{1, 0};
  EXPECT_FALSE(TryToUpdateSegment(selection, std::vector<PlayCountSegmentedModel>{}, 5, true));
  EXPECT_FALSE(TryToUpdateSegment(selection, std::vector<PlayCountSegmentedModel>{PlayCountSegmentedModel(10)}, 5, true));
  EXPECT_EQ(selection.segmentIndex, 1);
  EXPECT_EQ(selection.remainingPlayCountToRefreshSegment, 0);
}

TEST(SegmentByBalanceTest, FindsTheHighestRowNotAboveTheBalance) {
  const std::vector<SegmentByBalance> rows = {SegmentByBalance(1000), SegmentByBalance(0), SegmentByBalance(5000),
                                              SegmentByBalance(1000)};
  struct Case {
    int64_t balance;
    int index;  // -1: none
  };
  for (const Case& c : {Case{-1, -1}, Case{0, 1}, Case{999, 1}, Case{1000, 0}, Case{4999, 0}, Case{5000, 2}}) {
    const SegmentByBalance* found = FindSegmentByBalance(rows, c.balance);
    // The result points into rows, so subtracting the start of the list gives its index. Of the
    // two rows at 1000, the earlier one is found.
    EXPECT_EQ(found ? static_cast<int>(found - rows.data()) : -1, c.index) << c.balance;
  }
  // Nine billion does not fit in 32 bits, so this fails if the balance is ever narrowed.
  EXPECT_EQ(ParseModel<SegmentByBalance>(R"({"min_balance": 9000000000})").MinBalance, 9000000000);
}

}  // namespace
}  // namespace tovak::game
