#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/account/player_data_keys.h"
#include "game/meta/luckychest/lucky_chest_menu.h"
#include "game/meta/reward_menus_test_util.h"

namespace tovak::game {
namespace {

using nlohmann::json;

json Gems(int64_t value) { return {{"product_type", 0}, {"value", value}}; }

// Below 10,000 gems three rewards; from 10,000 on two larger ones.
json Chests() {
  return json{{"lucky_chest_model",
               {{"segments",
                 json::array({{{"min_balance", 0}, {"rewards", json::array({Gems(100), Gems(250), Gems(500)})}},
                              {{"min_balance", 10000}, {"rewards", json::array({Gems(2000), Gems(4000)})}}})}}}};
}

class LuckyChestMenuTest : public testing::RewardMenusTest {
 protected:
  void SetUp() override {
    RewardMenusTest::SetUp();
    Start(Chests());
  }
  LuckyChestMenu* Menu() const { return RewardMenusTest::Menu<LuckyChestMenu>(MenuType::LuckyChest); }
  void SetLastChest(std::optional<int> index) {
    if (index) SetPlayerData(std::string(PlayerDataKeys::LastLuckyChestIndex), *index);
  }
  // The chest's button asks for its video, which ends watched.
  void WatchChestVideo() {
    Menu()->rewardedButton->OnWatchRewardClicked();
    VideoEnded(AdPlaces::lucky_chest_rewarded);
  }
  // Opens the menu and lets the chest land.
  void OpenMenu() {
    NavigateAndSettle(MenuType::LuckyChest);
    world.StepFor(2000);
  }
  int ClaimReports(const std::string& rewarded) const {
    int count = 0;
    for (const std::string& line : Lines(*analyticsSink))
      if (line.find("lucky_chest_reward_claimed") != std::string::npos && line.find("\"" + rewarded + "\"") != std::string::npos)
        ++count;
    return count;
  }
};

// The chest after the last one opened, within the balance's rewards: none opened yet (-1, or any index
// below it) reads as the first, and past the end the last one repeats; collecting pays it, stores its
// index and announces it.
TEST_F(LuckyChestMenuTest, TheNextChestFollowsTheLastIndexWithinTheSegmentAndIsStored) {
  struct Case {
    const char* label;
    std::optional<int> lastIndex;
    int64_t reward;
    int storedIndex;
  };
  const std::vector<Case> cases = {
      {"never opened", std::nullopt, 100, 0}, {"-1", -1, 100, 0},     {"below -1", -5, 100, 0},
      {"after the first", 0, 250, 1},         {"the last", 2, 500, 2}, {"past the end", 7, 500, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    purchases.clear();
    chests.clear();
    SetLastChest(c.lastIndex);
    OpenMenu();
    LuckyChestMenu* menu = Menu();
    EXPECT_EQ(menu->chestStates.State(), ChestState::Closed);
    WatchChestVideo();
    ASSERT_TRUE(menu->CurrentReward().has_value());
    EXPECT_EQ(menu->CurrentReward()->Value(), c.reward);
    EXPECT_EQ(menu->rewardText->text, "<sprite name=\"gem\">" + std::to_string(c.reward));
    world.StepFor(2500);
    EXPECT_EQ(menu->chestStates.State(), ChestState::Open);

    menu->Collect();
    Settle();
    EXPECT_EQ(Current(), MenuType::Main);
    EXPECT_EQ(purchases, std::vector<std::string>{"Gem " + std::to_string(c.reward) + " @LuckyChest"});
    EXPECT_EQ(chests, std::vector<int64_t>{c.reward});
    EXPECT_EQ(account.LastLuckyChestIndex(), c.storedIndex);
  }
  EXPECT_EQ(ClaimReports("True"), static_cast<int>(cases.size()));
}

// The next index is read in the segment of the balance the payment left: a chest that lifts the balance
// into the next segment stores a position of that segment.
TEST_F(LuckyChestMenuTest, TheStoredIndexIsHeldWithinTheSegmentTheBalanceReaches) {
  GiveGems(9900);
  SetLastChest(2);
  OpenMenu();
  WatchChestVideo();
  EXPECT_EQ(Menu()->CurrentReward()->Value(), 500);
  Menu()->Collect();
  EXPECT_EQ(account.SoftCurrencyBalance(), 10400);
  EXPECT_EQ(account.LastLuckyChestIndex(), 1) << "3 held to the two rewards of the segment at 10,000";
}

// Only a watched video that the chest's own button asked for opens it: not another place's, not a failed
// one, and not one of the chest's place that nobody here asked for.
TEST_F(LuckyChestMenuTest, AVideoOfAnotherPlaceAFailedOneOrOneNotAskedForLeavesTheChestClosed) {
  OpenMenu();
  VideoEnded(AdPlaces::lucky_chest_rewarded);
  Menu()->rewardedButton->OnWatchRewardClicked();
  VideoEnded(AdPlaces::reward_collect_rewarded);
  VideoEnded(AdPlaces::lucky_chest_rewarded, StatusCode::UnknownError);
  world.StepFor(2500);
  EXPECT_FALSE(Menu()->CurrentReward().has_value());
  EXPECT_EQ(Menu()->chestStates.State(), ChestState::Closed);
  Menu()->ReturnPreviousMenu();
  Settle();
  EXPECT_EQ(Current(), MenuType::Main);
  EXPECT_TRUE(purchases.empty());
  EXPECT_EQ(account.LastLuckyChestIndex(), -1);
  EXPECT_EQ(ClaimReports("False"), 1);
}

// Leaving an opened chest without collecting pays it all the same, once, and reports it claimed.
TEST_F(LuckyChestMenuTest, LeavingAnOpenedChestPaysItAndReportsItClaimed) {
  OpenMenu();
  WatchChestVideo();
  Menu()->ReturnPreviousMenu();
  Menu()->ReturnPreviousMenu();  // a second tap while the first return runs
  Settle();
  EXPECT_EQ(Current(), MenuType::Main);
  EXPECT_EQ(purchases, std::vector<std::string>{"Gem 100 @LuckyChest"});
  EXPECT_EQ(account.LastLuckyChestIndex(), 0);
  EXPECT_EQ(ClaimReports("True"), 1);
  EXPECT_EQ(ClaimReports("False"), 0);
}

// The open animation shows the closed chest until 0.9 s in, then the open one with its reward growing in.
TEST_F(LuckyChestMenuTest, TheChestOpensPartWayIntoTheOpenAnimation) {
  OpenMenu();
  LuckyChestMenu* menu = Menu();
  const engine::Vector2 landed = menu->chestContainer->anchoredPosition();
  EXPECT_FLOAT_EQ(menu->ray->localScale().x, 1) << "the rays grew once the chest landed";
  WatchChestVideo();
  engine::Transform* reward = menu->rewardText->transform();
  world.StepFor(800);  // the animation starts on the next frame: 0.7 s in
  EXPECT_EQ(menu->chestStates.State(), ChestState::Closed);
  EXPECT_EQ(reward->localScale().x, 0);
  world.StepFor(300);
  EXPECT_EQ(menu->chestStates.State(), ChestState::Open);
  EXPECT_GT(reward->localScale().x, 0);
  world.StepFor(3000);
  EXPECT_FLOAT_EQ(reward->localScale().x, 1);
  EXPECT_FLOAT_EQ(menu->chestContainer->localScale().x, 1);
  EXPECT_NEAR(menu->chestContainer->anchoredPosition().y, landed.y, 1e-3f) << "back at rest after the lift";
}

}  // namespace
}  // namespace tovak::game
