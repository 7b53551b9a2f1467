// The cell games' reward and reclaim popups in the real menu service: the multiplier under the reward, the
// reclaim text, and a reclaimed win paid once with place Rewarded.

#include "game/games/shared/cell_game_popups.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/foundation/runtime/game_module_registry.h"
#include "game/mainmenu/reward_popup_test_util.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {
namespace {

constexpr const char* kGemTag = "<sprite name=\"gem\">";

class CellGamePopupsTest : public testing::RewardPopupTest {
 protected:
  // The base fixture is set up first; the popup layouts and the reclaim place are registered on
  // top of it for each test, so a test can open MineFail and report a video by its place name.
  void SetUp() override {
    RewardPopupTest::SetUp();
    for (const GameMenuLayout& layout : CellGamePopupLayouts()) RegisterMenuLayout(layout);
    // The reclaim video's place is a game's: a module names it.
    GameModuleRegistry::Add(GameModule{.kind = "cell_game_popups_test",
                                       .apps = {},
                                       .model = {},
                                       .messages = {},
                                       .menuLayouts = {},
                                       .adPlaces = {{kCellGameReclaimPlaceName, static_cast<int32_t>(kCellGameReclaimPlace)}},
                                       .tutorialTypes = {},
                                       .achievements = {}});
  }
  // Undoes SetUp in reverse order, so the module added there is gone before the next test adds it
  // again.
  void TearDown() override {
    GameModuleRegistry::ResetForTests();
    RewardPopupTest::TearDown();
  }
};

TEST_F(CellGamePopupsTest, TheRewardTextShowsTheMultiplierOnlyForTheCellGamesArguments) {
  const MineRewardCollect::Args mine(2.5f, {ProductItem(ProductType::Gem, 1500)}, std::nullopt, EconomyPlace::Play);
  EXPECT_EQ(MineRewardCollect::RewardText(1500, &mine),
            std::string("<size=%150>") + kGemTag + "</size>\n<color=#efc944>1500</color>\n<size=%50>x2.5</size>");
  // These arguments carry no multiplier, so the third line is left out although the amount is the
  // same.
  const RewardCollect::Args plain({{ProductItem(ProductType::Gem, 1500)}});
  EXPECT_EQ(MineRewardCollect::RewardText(1500, &plain), std::string("<size=%150>") + kGemTag + "</size>\n<color=#efc944>1500</color>");
  // The fail menu groups thousands with a dot (1500 becomes 1.500), while RewardText above prints
  // the bare digits. A reward of 0 gives an empty line, without even the gem tag.
  EXPECT_EQ(MineFailMenu::RewardLine(1500), std::string(kGemTag) + " 1.500");
  EXPECT_EQ(MineFailMenu::RewardLine(0), "");
}

TEST_F(CellGamePopupsTest, AReclaimedWinIsPaidOnceAsRewardedWhenTheVideoEndsAndShownWithItsMultiplier) {
  NavigateAndSettle(MenuType::MineFail, ReclaimMenuArgs(ProductItem(ProductType::Gem, 1500), 2.5f));
  auto* fail = Menu<MineFailMenu>(MenuType::MineFail);
  ASSERT_NE(fail, nullptr);
  EXPECT_EQ(fail->rewardText->text, std::string(kGemTag) + " 1.500");
  // The click has to come before the video's end: without it the popup ignores the video, as the
  // next test shows.
  fail->rewardedVideoButton->OnWatchRewardClicked();
  VideoEnded(kCellGameReclaimPlaceName);
  Settle();
  ASSERT_EQ(Current(), MenuType::RewardCollect);
  // The win is already paid when the collect popup opens, before its button is clicked. The same
  // list is compared again after the click, which shows that collecting adds no second payment.
  EXPECT_EQ(Purchases(), std::vector<std::string>{"Gem 1500 @Rewarded"});
  auto* collect = Menu<MineRewardCollect>(MenuType::RewardCollect);
  ASSERT_NE(collect, nullptr);
  world.StepFor(3000);
  EXPECT_EQ(collect->rewardText->text, MineRewardCollect::RewardText(1500, collect->CurrentArgs()));
  // The expected text above is built from the popup's own arguments, so a multiplier lost on the
  // way would be lacking on both sides. This looks for it separately.
  EXPECT_NE(collect->rewardText->text.find("x2.5"), std::string::npos);
  collect->collectButton->onClick.Invoke();
  Settle();
  EXPECT_EQ(Purchases(), std::vector<std::string>{"Gem 1500 @Rewarded"});
  EXPECT_EQ(Current(), MenuType::Main);
}

TEST_F(CellGamePopupsTest, OnlyAVideoThePopupAskedForReclaimsTheWin) {
  NavigateAndSettle(MenuType::MineFail, ReclaimMenuArgs(ProductItem(ProductType::Gem, 700), 2));
  // A video of the same place that this popup's button did not ask for.
  VideoEnded(kCellGameReclaimPlaceName);
  // Settling before the checks gives a late reaction the time to show up; without it the unchanged
  // menu and the empty list would prove little.
  Settle();
  EXPECT_EQ(Current(), MenuType::MineFail);
  EXPECT_TRUE(Purchases().empty());
  auto* fail = Menu<MineFailMenu>(MenuType::MineFail);
  fail->rewardedVideoButton->OnWatchRewardClicked();
  // This time the popup did ask for the video, so the status alone decides. The menu stays open
  // and nothing is paid.
  VideoEnded(kCellGameReclaimPlaceName, StatusCode::UserSkipped);
  Settle();
  EXPECT_EQ(Current(), MenuType::MineFail);
  EXPECT_TRUE(Purchases().empty()) << "a skipped video earns nothing";
}

TEST_F(CellGamePopupsTest, AZeroRewardShowsNoAmountAndARejectPaysNothing) {
  NavigateAndSettle(MenuType::MineFail, ReclaimMenuArgs(ProductItem(ProductType::Gem, 0), 1.5f));
  auto* fail = Menu<MineFailMenu>(MenuType::MineFail);
  ASSERT_NE(fail, nullptr);
  EXPECT_EQ(fail->rewardText->text, "");
  // Leaves by the other way out: no video is asked for, and the player is back in the main menu
  // without a purchase.
  fail->rejectButton->onClick.Invoke();
  Settle();
  EXPECT_EQ(Current(), MenuType::Main);
  EXPECT_TRUE(Purchases().empty());
}

}  // namespace
}  // namespace tovak::game
