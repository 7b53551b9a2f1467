#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/account/player_data_keys.h"
#include "game/meta/levelup/level_up_menu.h"
#include "game/meta/reward_menus_test_util.h"

namespace tovak::game {
namespace {

using nlohmann::json;

constexpr const char* kGem = "<sprite name=\"gem\">";

std::string Gems(int64_t amount) { return std::string(kGem) + " " + std::to_string(amount); }

// Four levels; rows 2 and 3 pay 100 and 200 gems with multipliers 2 and 3.
json Levels() {
  json rows = json::array();
  const int64_t rewards[] = {10, 20, 100, 200};
  const int multipliers[] = {2, 2, 2, 3};
  for (int i = 0; i < 4; ++i)
    rows.push_back({{"experience", 10}, {"reward", {{"product_type", 0}, {"value", rewards[i]}}}, {"ad_multiplier", multipliers[i]}});
  return json{{"level_models", rows}};
}

class LevelUpMenuTest : public testing::RewardMenusTest {
 protected:
  // The player at `level` with `pending` level-ups, the menu service at the main menu.
  void StartAt(int level, int pending) {
    Start(Levels());
    SetPendingLevels(level, pending);
  }
  static void SetPendingLevels(int level, int pending) {
    SetPlayerData(std::string(PlayerDataKeys::Level), level);
    SetPlayerData(std::string(PlayerDataKeys::PendingLevelUpCount), pending);
  }
  LevelUp* Menu() const { return RewardMenusTest::Menu<LevelUp>(MenuType::LevelUp); }
  // Navigates to the menu and steps until its count-up is over, keeping each level shown on the way.
  std::vector<std::string> OpenAndCount() {
    NavigateAndSettle(MenuType::LevelUp);
    LevelUp* menu = Menu();
    std::vector<std::string> levels{menu->levelText->text};
    for (int frame = 0; frame < 30; ++frame) {
      world.Step();
      if (levels.back() != menu->levelText->text) levels.push_back(menu->levelText->text);
    }
    return levels;
  }
  static bool Shown(const engine::Ref<engine::Button>& button) { return button->gameObject()->activeSelf(); }
};

// Each pending level is counted with its row's reward: the plain sum, the sum of each row's own ad reward
// and the multipliers added up; collecting pays the plain or the rewarded sum once and clears "pluc".
TEST_F(LevelUpMenuTest, PendingLevelsCountUpTheirRowsAndPayThePlainOrTheRewardedSum) {
  struct Case {
    const char* label;
    int level;
    int pending;
    bool rewarded;
    std::vector<std::string> levels;
    std::string plain, ad, multiplier, paid;
  };
  const std::vector<Case> cases = {
      {"two pending at 5: rows 2 and 3", 5, 2, false, {"3", "4", "5"}, Gems(300), Gems(800), "x5", "Gem 300 @LevelUp"},
      {"the same, after a video", 5, 2, true, {"3", "4", "5"}, Gems(300), Gems(800), "x5", "Gem 800 @LevelUp"},
      {"three pending with two rows left", 6, 3, false, {"3", "4", "5"}, Gems(300), Gems(800), "x5", "Gem 300 @LevelUp"},
      {"one pending at 2: row 0", 2, 1, false, {"1", "2"}, Gems(10), Gems(20), "x2", "Gem 10 @LevelUp"},
  };
  Start(Levels());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    purchases.clear();
    SetPendingLevels(c.level, c.pending);
    EXPECT_EQ(OpenAndCount(), c.levels);
    LevelUp* menu = Menu();
    EXPECT_EQ(menu->regularRewardAmount->text, c.plain);
    EXPECT_EQ(menu->rewardedRewardAmount->text, c.ad);
    EXPECT_EQ(menu->adMultiplierText->text, c.multiplier);
    EXPECT_TRUE(Shown(menu->regularButton) && Shown(menu->rewardedButton) && !Shown(menu->noRewardButton));
    EXPECT_TRUE(menu->regularButton->interactable && menu->rewardedButton->interactable);
    EXPECT_FALSE(menu->skipOverlay->gameObject()->activeSelf());

    if (c.rewarded) {
      menu->rewardedButton->Click();
      VideoEnded(AdPlaces::level_up_rewarded);
    } else {
      menu->regularButton->Click();
    }
    EXPECT_EQ(purchases, std::vector<std::string>{c.paid});
    EXPECT_EQ(account.PendingLevelUpCount(), 0);
    EXPECT_EQ(Current(), MenuType::LevelUp) << "the return waits 0.2 s";
    world.StepFor(300);
    Settle();
    EXPECT_EQ(Current(), MenuType::Main);
    EXPECT_EQ(purchases.size(), 1u) << "the scheduled return finds nothing more to pay";
  }
}

// Nothing pending: the level as it is and only the no-reward button, which clears "pluc" and pays nothing.
TEST_F(LevelUpMenuTest, WithNothingPendingOnlyTheNoRewardButtonShowsAndLeavingPaysNothing) {
  StartAt(5, 0);
  NavigateAndSettle(MenuType::LevelUp);
  LevelUp* menu = Menu();
  EXPECT_EQ(menu->levelText->text, "5");
  EXPECT_EQ(menu->adMultiplierText->text, "");
  EXPECT_EQ(menu->regularRewardAmount->text, Gems(0));
  EXPECT_TRUE(!Shown(menu->regularButton) && !Shown(menu->rewardedButton) && Shown(menu->noRewardButton));
  menu->noRewardButton->Click();
  Settle();
  EXPECT_EQ(Current(), MenuType::Main);
  EXPECT_TRUE(purchases.empty());
  EXPECT_EQ(account.PendingLevelUpCount(), 0);
}

// A tap on the catcher right after the count-up starts shows the totals and frees the buttons at once.
TEST_F(LevelUpMenuTest, SkippingTheCountUpShowsTheTotalsAtOnce) {
  StartAt(5, 2);
  NavigateAndSettle(MenuType::LevelUp);
  LevelUp* menu = Menu();
  ASSERT_TRUE(menu->IsCountingUp());
  EXPECT_FALSE(menu->regularButton->interactable);
  menu->skipOverlay->Click();
  EXPECT_EQ(menu->levelText->text, "5");
  EXPECT_EQ(menu->regularRewardAmount->text, Gems(300));
  EXPECT_EQ(menu->rewardedRewardAmount->text, Gems(800));
  EXPECT_EQ(menu->adMultiplierText->text, "x5");
  EXPECT_TRUE(menu->regularButton->interactable);
  EXPECT_FALSE(menu->skipOverlay->gameObject()->activeSelf());
}

// A collect schedules the return; the player returning directly before it comes is the one return, so the
// menu opened next over the main menu stays.
TEST_F(LevelUpMenuTest, ReturningDirectlyAfterACollectReturnsOnce) {
  StartAt(5, 2);
  NavigateAndSettle(MenuType::LevelUp);
  LevelUp* menu = Menu();
  menu->skipOverlay->Click();
  menu->regularButton->Click();
  menu->ReturnPreviousMenu();
  Settle();
  ASSERT_EQ(Current(), MenuType::Main);
  NavigateAndSettle(MenuType::Store);
  world.StepFor(500);
  Settle();
  EXPECT_EQ(Current(), MenuType::Store);
  EXPECT_EQ(changes, (std::vector<std::string>{"Main>LevelUp", "LevelUp>Main", "Main>Store"}));
  EXPECT_EQ(purchases, std::vector<std::string>{"Gem 300 @LevelUp"});
}

// Returning directly while the rewards are pending pays them and returns at once, once.
TEST_F(LevelUpMenuTest, ReturningDirectlyWhileRewardsArePendingPaysThemAndReturnsOnce) {
  StartAt(5, 2);
  NavigateAndSettle(MenuType::LevelUp);
  Menu()->ReturnPreviousMenu();
  Menu()->ReturnPreviousMenu();  // a second tap while the first return runs
  Settle();
  NavigateAndSettle(MenuType::Store);
  world.StepFor(500);
  Settle();
  EXPECT_EQ(Current(), MenuType::Store);
  EXPECT_EQ(purchases, std::vector<std::string>{"Gem 300 @LevelUp"});
  EXPECT_EQ(account.PendingLevelUpCount(), 0);
}

}  // namespace
}  // namespace tovak::game
