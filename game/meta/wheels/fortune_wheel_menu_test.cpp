#include "game/meta/wheels/fortune_wheel_menu.h"

#include <gtest/gtest.h>

#include "game/mainmenu/reward_collect.h"
#include "game/meta/wheels/fortune_wheel_test_util.h"

namespace tovak::game {
namespace {

using testing::kFreeIntervalMs;
using testing::WheelMenuApp;

// The page the menu opens on and whether the tab buttons show, from the free wheel's cool-down and the
// catalogue's special-wheel product.
TEST(FortuneWheelMenuTest, OpensOnThePlayablePageWithTabsOnlyWhenTheSpecialWheelIsOffered) {
  struct Case {
    bool freeReady;
    bool specialOffered;
    int32_t page;
    bool tabs;
  };
  for (const Case& c : {Case{true, true, FortuneWheelMenu::kFreePage, true}, Case{false, true, FortuneWheelMenu::kSpecialPage, true},
                        Case{false, false, FortuneWheelMenu::kFreePage, false}}) {
    SCOPED_TRACE(::testing::Message() << "free ready " << c.freeReady << ", special offered " << c.specialOffered);
    WheelMenuApp w(c.specialOffered);
    ASSERT_TRUE(w.app.started);
    if (!c.freeReady) w.SetFreeCooldown(kFreeIntervalMs);
    w.Open();
    EXPECT_EQ(w.app.CurrentMenu(), MenuType::FortuneWheel);
    EXPECT_EQ(w.Page(), c.page);
    EXPECT_EQ(w.TabsShown(), c.tabs);
    EXPECT_EQ(w.Wheel<FortuneWheel>()->IsShowing(), c.page == FortuneWheelMenu::kFreePage);
    EXPECT_EQ(w.Wheel<SpecialWheel>()->IsShowing(), c.page == FortuneWheelMenu::kSpecialPage);
    if (c.page == FortuneWheelMenu::kFreePage) {
      EXPECT_EQ(w.Wheel<FortuneWheel>()->ButtonState(),
                c.freeReady ? BaseWheel::SpinButtonState::Spin : BaseWheel::SpinButtonState::WaitTime);
    }
  }
}

// While a wheel turns, and while a free reward waits, the tabs are hidden, so the page cannot change; the
// free claim then moves on to the special wheel with the tabs back.
TEST(FortuneWheelMenuTest, TabsHideWhileAWheelTurnsOrAFreeRewardWaitsAndTheFreeClaimMovesToTheSpecialPage) {
  WheelMenuApp w;
  ASSERT_TRUE(w.app.started);
  w.Open();
  ASSERT_EQ(w.Page(), FortuneWheelMenu::kFreePage);
  auto* free = w.Wheel<FortuneWheel>();
  free->spinButton->Click();
  ASSERT_TRUE(free->IsSpinning());
  EXPECT_FALSE(w.TabsShown());
  ASSERT_TRUE(w.StepUntil([&] { return free->uiStates.State() == BaseWheel::SpinState::Complete; }));
  EXPECT_FALSE(w.TabsShown()) << "the free reward is not claimed yet";

  free->OnClaimClicked();
  ASSERT_TRUE(w.StepUntil([&] { return w.Page() == FortuneWheelMenu::kSpecialPage && !w.Menu()->tabController->IsChangingTab(); }));
  EXPECT_TRUE(w.TabsShown());
  EXPECT_EQ(w.app.CurrentMenu(), MenuType::FortuneWheel);
  EXPECT_FALSE(free->IsShowing());
  EXPECT_FALSE(free->CountdownTimer()->IsRunning()) << "a hidden page does not count down";

  auto* special = w.Wheel<SpecialWheel>();
  ASSERT_TRUE(w.StepUntil([&] { return special->ButtonState() == BaseWheel::SpinButtonState::Spin; }));
  special->spinButton->Click();
  ASSERT_TRUE(w.StepUntil([&] { return special->IsSpinning(); }));
  EXPECT_FALSE(w.TabsShown());
  ASSERT_TRUE(w.StepUntil([&] { return special->uiStates.State() == BaseWheel::SpinState::Complete; }));
  EXPECT_TRUE(w.TabsShown());
  ASSERT_TRUE(w.StepUntil([&] { return w.app.CurrentMenu() == MenuType::RewardCollect; }));
  dynamic_cast<RewardCollect*>(MenuManager::Service()->GetMenu(MenuType::RewardCollect))->OnCollectButtonClick(false);
  w.Settle();
  ASSERT_EQ(w.app.CurrentMenu(), MenuType::FortuneWheel);

  // Back on the free page, which now counts its cool-down down.
  w.ButtonNamed("FreeTab")->Click();
  ASSERT_TRUE(w.StepUntil([&] { return w.Page() == FortuneWheelMenu::kFreePage && free->ButtonState() == BaseWheel::SpinButtonState::WaitTime; }));
  EXPECT_TRUE(free->CountdownTimer()->IsRunning());
}

}  // namespace
}  // namespace tovak::game
