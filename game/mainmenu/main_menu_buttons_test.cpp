/*
 * Checks where the main menu's buttons lead by calling their click handlers and reading which menu
 * is current once navigation ends. The fixture registers plain destination menus and shows the
 * main menu. Press then goes out and comes back, so several presses in one test start from the
 * same menu. A result of Main means the press opened nothing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/mainmenu/base_main_menu.h"
#include "game/mainmenu/main_menu_test_util.h"

namespace tovak::game {
namespace {

using ButtonsTestMenu = testing::FixedOutcomeMainMenu<BaseMainMenu<game_module_test::StandInGameModel>>;

class MainMenuButtonsTest : public testing::MainMenuTest<ButtonsTestMenu> {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    // The destinations need a template before a press can navigate to them; the store's comes from
    // the base SetUp.
    menu_test::RegisterMenuTemplate<MenuType::Settings>({});
    menu_test::RegisterMenuTemplate<MenuType::RemoveAds>({});
    menu_test::RegisterMenuTemplate<MenuType::FortuneWheel>({});
    menu_test::RegisterMenuTemplate<MenuType::Leaderboard>({});
    menu_test::RegisterMenuTemplate<MenuType::MoreApps>({});
    ShowMainMenu();
  }
  // Presses a button of the main menu and comes back to it; the menu the press opened.
  MenuType Press(const std::function<void(BaseMainMenuCore&)>& button) {
    button(*menu);
    Settle();
    const MenuType opened = Current();
    // A press that opened nothing is still on Main, so there is no menu to return from.
    if (opened != MenuType::Main) {
      MenuManager::ReturnPreviousMenu();
      Settle();
    }
    return opened;
  }
};

TEST_F(MainMenuButtonsTest, TheTopBarButtonsOpenTheStoreTheSettingsAndTheRemoveAdsOffer) {
  EXPECT_EQ(Press([](BaseMainMenuCore& m) { m.OnStoreBtnClicked(); }), MenuType::Store);
  EXPECT_EQ(Press([](BaseMainMenuCore& m) { m.OnSettingsBtnClicked(); }), MenuType::Settings);
  EXPECT_EQ(Press([](BaseMainMenuCore& m) { m.OnRemoveAdsBtnClicked(); }), MenuType::RemoveAds);

  Raise(GemPurchasedEvent({ProductItem(ProductType::RemoveAds, 1)}, EconomyPlace::Purchase));
  // Stops here if the purchase did not reach the account, as the press below is meant to differ
  // from the one before it by this flag alone.
  ASSERT_TRUE(account.HasRemoveAds());
  EXPECT_EQ(Press([](BaseMainMenuCore& m) { m.OnRemoveAdsBtnClicked(); }), MenuType::Main) << "no offer once ads are removed";
}

TEST_F(MainMenuButtonsTest, TheMetaButtonsOpenTheWheelTheLeaderboardAndMoreApps) {
  EXPECT_EQ(Press([](BaseMainMenuCore& m) { m.OnFortuneWheelBtnClicked(); }), MenuType::FortuneWheel);
  EXPECT_EQ(Press([](BaseMainMenuCore& m) { m.OnLeaderboardButtonClicked(); }), MenuType::Leaderboard);
  EXPECT_EQ(Press([](BaseMainMenuCore& m) { m.OnOtherGamesButtonClicked(); }), MenuType::MoreApps);
}

}  // namespace
}  // namespace tovak::game
