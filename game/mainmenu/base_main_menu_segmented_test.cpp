/*
 * Checks how a segmented main menu chooses its segment from the account's total play count and
 * counts finished rounds down to the next choice. A test loads thresholds as JSON and sets any
 * play count first, because the choice reads both. The choice is then either called directly or
 * reached by showing the menu and playing rounds.
 */
#include "game/mainmenu/base_main_menu_segmented.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/account/player_data_keys.h"
#include "game/mainmenu/main_menu_test_util.h"

namespace tovak::game {
namespace {

// A segmented game's model, read under the Hi-Lo app's key.
struct TestSegment : PlayCountSegmentedModel {
  static auto JsonFields() { return PlayCountSegmentedModel::JsonFields(); }
};
struct SegmentedTestModel : PlayCountSegmentedModelContainer<TestSegment> {
  static auto JsonFields() {
    // Joins the inherited claim fields with the segment list, so both are read from the same JSON
    // object.
    return std::tuple_cat(RewardedClaimEnabledModel::JsonFields(), std::tuple{JsonField("segments", &SegmentedTestModel::Segments)});
  }
};

using HiloMainMenu = testing::FixedOutcomeMainMenu<BaseMainMenuSegmented<SegmentedTestModel, TestSegment>>;
// The counter's value once no threshold lies above the play count.
constexpr int32_t kNoHigherSegment = std::numeric_limits<int32_t>::max();

nlohmann::json HiloSegments(const std::vector<int32_t>& minPlayCounts) {
  nlohmann::json segments = nlohmann::json::array();
  for (int32_t min : minPlayCounts) segments.push_back({{"min_play_count", min}});
  return {{"hilo_model", {{"segments", segments}}}};
}

class SegmentedMainMenuTest : public testing::MainMenuTest<HiloMainMenu> {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    game_module_test::AddStandInModule<SegmentedTestModel>({TovakApp::Brivet}, "hilo_model", {PlaceholderMainMenuLayout()});
  }
  void SetPlays(int64_t plays) { SetPlayerData(std::string(PlayerDataKeys::TotalPlayCount), plays); }
};

// The counter is the distance to the nearest higher threshold: at 12 plays, 10 is in force and 50
// - 12 = 38 rounds remain. Meeting a threshold exactly counts as reaching it, as 50 plays do.
TEST_F(SegmentedMainMenuTest, TheSegmentInForceIsTheHighestReachedWhateverTheListOrder) {
  struct Case {
    std::vector<int32_t> minPlayCounts;
    int64_t plays;
    int32_t index;
    int32_t remaining;
  };
  const Case cases[] = {
      {{0, 10, 50}, 12, 1, 38},
      {{50, 0, 10}, 12, 2, 38},
      {{0, 10, 50}, 50, 2, kNoHigherSegment},
      {{50, 0, 10}, 0, 1, 10},
  };
  auto* menu = world.Create("Menu")->AddComponent<HiloMainMenu>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plays);
    UseConfig(HiloSegments(c.minPlayCounts), TovakApp::Brivet);
    SetPlays(c.plays);
    // Forced, because the counter left by the previous case would otherwise block the new choice.
    ASSERT_TRUE(menu->TryToUpdateSegment(true));
    EXPECT_EQ(menu->SegmentIndex(), c.index);
    EXPECT_EQ(menu->RemainingPlayCountToRefreshSegment(), c.remaining);
    ASSERT_NE(menu->CurrentSegment(), nullptr);
    EXPECT_EQ(menu->CurrentSegment()->MinPlayCount, c.minPlayCounts[static_cast<size_t>(c.index)]);
    EXPECT_FALSE(menu->TryToUpdateSegment(false));  // not before the counter runs out
  }
}

// At 48 plays, threshold 10 (position 2) applies and 50 - 48 = 2 rounds remain; the second round
// brings the counter to 0 and triggers the choice of position 0.
TEST_F(SegmentedMainMenuTest, FinishedRoundsCountDownToTheNextSegment) {
  UseConfig(HiloSegments({50, 0, 10}), TovakApp::Brivet);
  SetPlays(48);
  ShowMainMenu();
  GiveGems(100);
  ASSERT_EQ(menu->SegmentIndex(), 2);
  ASSERT_EQ(menu->RemainingPlayCountToRefreshSegment(), 2);

  PlayRound();
  EXPECT_EQ(menu->SegmentIndex(), 2);
  EXPECT_EQ(menu->RemainingPlayCountToRefreshSegment(), 1);
  PlayRound();  // the 50th play
  EXPECT_EQ(account.TotalPlayCount(), 50);
  EXPECT_EQ(menu->SegmentIndex(), 0);
  EXPECT_EQ(menu->RemainingPlayCountToRefreshSegment(), kNoHigherSegment);
}

// UpdateConfig ignores a failed choice, so an empty list still ends with the configuration marked
// up to date.
TEST_F(SegmentedMainMenuTest, AModelWithoutAnApplyingSegmentLeavesNoneInForceAndDoesNotFail) {
  UseConfig(HiloSegments({}), TovakApp::Brivet);
  ShowMainMenu();
  EXPECT_EQ(menu->CurrentSegment(), nullptr);
  EXPECT_EQ(menu->SegmentIndex(), -1);
  EXPECT_TRUE(menu->IsConfigUpToDate());
}

}  // namespace
}  // namespace tovak::game
