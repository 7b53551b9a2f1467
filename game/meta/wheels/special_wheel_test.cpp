#include "game/meta/wheels/special_wheel.h"

#include <gtest/gtest.h>

#include <string>

#include "game/mainmenu/reward_collect.h"
#include "game/meta/wheels/fortune_wheel_test_util.h"
#include "game/services/iap/iap_manager.h"
#include "game/shell/menus/menu_manager.h"
#include "sdk/analytics/analytics_test_util.h"
#include "sdk/purchasing/purchasing_service.h"

namespace tovak::game {
namespace {

using sdk::purchasing::PurchaseOutcome;
using sdk::purchasing::PurchasingService;
using testing::kFreeIntervalMs;
using testing::Recorded;
using testing::WheelMenuApp;
using SpinButtonState = BaseWheel::SpinButtonState;

class SpecialWheelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.app.started);
    w.SetFreeCooldown(kFreeIntervalMs);  // the menu opens on the special wheel
    w.Open();
    ASSERT_EQ(w.Page(), FortuneWheelMenu::kSpecialPage);
    wheel = w.Wheel<SpecialWheel>();
    ASSERT_TRUE(w.StepUntil([&] { return wheel->ButtonState() == SpinButtonState::Spin; })) << "the store loads";
  }
  int64_t Spins() const { return w.app.Account().GetProductValue(ProductType::SpecialWheel); }
  // Waits for the collect popup of a finished spin and collects there.
  void CollectInPopup() {
    ASSERT_TRUE(w.StepUntil([&] { return w.app.CurrentMenu() == MenuType::RewardCollect; }));
    auto* popup = dynamic_cast<RewardCollect*>(MenuManager::Service()->GetMenu(MenuType::RewardCollect));
    ASSERT_TRUE(w.StepUntil([&] { return popup->collectButton->IsInteractable(); }));
    popup->collectButton->Click();
    w.Settle();
  }

  WheelMenuApp w;
  SpecialWheel* wheel = nullptr;
};

// Without a spin the button buys three, then spins once they are owned; the draw uses one spin and the
// reward waits in the collect popup, whose collect pays it; the next spin uses an owned one without a
// purchase.
TEST_F(SpecialWheelTest, APurchaseBuysSpinsThenEachSpinUsesOneAndItsCollectPays) {
  const std::string price = IAPManager::Instance().GetProductByProductId("wheel_spins").value().FormatedPrice;
  ASSERT_FALSE(price.empty());
  EXPECT_EQ(wheel->ButtonState(), SpinButtonState::Spin);
  EXPECT_EQ(wheel->spinText->text, "Spin\n" + price);
  Recorded<SpecialWheelSpanEvent> used;
  const int64_t before = w.Gems();

  wheel->spinButton->Click();
  ASSERT_TRUE(w.StepUntil([&] { return wheel->uiStates.State() == BaseWheel::SpinState::Complete; }));
  ASSERT_TRUE(w.StepUntil([&] { return w.app.CurrentMenu() == MenuType::RewardCollect; }));
  EXPECT_EQ(Spins(), 2) << "the purchase is granted; the draw used one spin";
  EXPECT_EQ(w.Gems(), before);
  EXPECT_EQ(used.messages.size(), 1u);
  EXPECT_TRUE(w.app.Account().PendingSpecialWheelReward().has_value()) << "the shown prize is kept";

  CollectInPopup();
  EXPECT_EQ(w.Gems(), before + 20000);
  EXPECT_EQ(used.messages.size(), 1u);
  EXPECT_EQ(Spins(), 2);
  EXPECT_FALSE(w.app.Account().PendingSpecialWheelReward().has_value());
  int reported = 0;
  for (const std::string& line : sdk::analytics::testing::RecordLines(*w.app.run.sink))
    if (line.find("fortune_wheel_reward_claimed") != std::string::npos && line.find("special") != std::string::npos) ++reported;
  EXPECT_EQ(reported, 1);
  EXPECT_EQ(w.app.CurrentMenu(), MenuType::FortuneWheel);
  ASSERT_TRUE(w.StepUntil([&] { return wheel->ButtonState() == SpinButtonState::Spin; }));
  EXPECT_EQ(wheel->uiStates.State(), BaseWheel::SpinState::Start);
  EXPECT_EQ(wheel->spinText->text, "Spin") << "an owned spin shows no price";

  int purchases = 0;
  engine::Subscription starts = IAPManager::Instance().OnPurchaseStart.Subscribe([&] { ++purchases; });
  wheel->spinButton->Click();
  EXPECT_TRUE(wheel->IsSpinning()) << "an owned spin starts at once";
  EXPECT_EQ(purchases, 0);
  CollectInPopup();
  EXPECT_EQ(w.Gems(), before + 40000);
  EXPECT_EQ(Spins(), 1);
}

// A declined purchase and a purchase of another product each leave the wheel idle, its button back on
// Spin and nothing spent or won.
TEST_F(SpecialWheelTest, AFailedPurchaseOrAnotherProductsPurchaseLeavesTheWheelIdle) {
  const int64_t before = w.Gems();
  PurchasingService::DefaultInstance()->QueuePurchaseOutcome(PurchaseOutcome::UserCancelled);
  wheel->spinButton->Click();
  EXPECT_EQ(wheel->ButtonState(), SpinButtonState::Loading);
  ASSERT_TRUE(w.StepUntil([&] { return wheel->ButtonState() == SpinButtonState::Spin; }));
  w.PassTime(1000);
  EXPECT_FALSE(wheel->IsSpinning());
  EXPECT_EQ(Spins(), 0);
  EXPECT_EQ(w.app.CurrentMenu(), MenuType::InfoBox) << "the player is told why";
  MenuManager::ReturnPreviousMenu();
  w.PassTime(1000);

  IAPManager::Instance().Purchase("gems_1");
  ASSERT_TRUE(w.StepUntil([&] { return w.Gems() == before + 500; }));
  w.PassTime(1000);
  EXPECT_FALSE(wheel->IsSpinning());
  EXPECT_EQ(wheel->ButtonState(), SpinButtonState::Spin);
  EXPECT_EQ(Spins(), 0);
  EXPECT_EQ(w.app.CurrentMenu(), MenuType::FortuneWheel);
}

// The popup may hand the reward over after the wheel has gone (the app quitting): the reward is still paid
// and the stored prize ended, and no second spin is used.
TEST_F(SpecialWheelTest, ARewardCollectedAfterTheWheelHasGoneIsStillPaidAndEndsTheStoredPrize) {
  const int64_t before = w.Gems();
  wheel->spinButton->Click();
  ASSERT_TRUE(w.StepUntil([&] { return w.app.CurrentMenu() == MenuType::RewardCollect; }));
  ASSERT_EQ(Spins(), 2);
  engine::Object::Destroy(wheel->gameObject());
  w.PassTime(100);
  Recorded<SpecialWheelSpanEvent> used;
  CollectInPopup();
  EXPECT_TRUE(used.messages.empty());
  EXPECT_EQ(Spins(), 2);
  EXPECT_EQ(w.Gems(), before + 20000);
  EXPECT_FALSE(w.app.Account().PendingSpecialWheelReward().has_value());
}

// A prize drawn and never collected stays the player's: the wheel reopened shows it again in the popup,
// offers no spin meanwhile, and its collect pays it once without using another spin.
TEST_F(SpecialWheelTest, AnUncollectedPrizeIsShownAgainOnReopenAndPaidOnce) {
  const int64_t before = w.Gems();
  wheel->spinButton->Click();
  ASSERT_TRUE(w.StepUntil([&] { return w.app.CurrentMenu() == MenuType::RewardCollect; }));
  ASSERT_EQ(Spins(), 2);
  // Stands for a kill while the popup shows: the popup goes without paying.
  auto* popup = dynamic_cast<RewardCollect*>(MenuManager::Service()->GetMenu(MenuType::RewardCollect));
  ASSERT_NE(popup, nullptr);
  engine::Object::Destroy(popup->gameObject());
  engine::Object::Destroy(w.Menu()->gameObject());
  w.PassTime(100);
  ASSERT_EQ(w.Gems(), before);

  MenuManager::Navigate(MenuType::Main);
  w.Settle();
  w.Open();
  wheel = w.Wheel<SpecialWheel>();
  ASSERT_TRUE(w.StepUntil([&] { return w.app.CurrentMenu() == MenuType::RewardCollect; })) << "the kept prize is shown again";
  EXPECT_NE(wheel->ButtonState(), SpinButtonState::Spin);
  CollectInPopup();
  EXPECT_EQ(w.Gems(), before + 20000);
  EXPECT_EQ(Spins(), 2);
  EXPECT_FALSE(w.app.Account().PendingSpecialWheelReward().has_value());
}

// A purchase finishing elsewhere while the wheel turns leaves its button alone.
TEST_F(SpecialWheelTest, APurchaseFinishingWhileTheWheelTurnsLeavesTheButtonAlone) {
  wheel->spinButton->Click();
  ASSERT_TRUE(w.StepUntil([&] { return wheel->IsSpinning() && wheel->ButtonState() == SpinButtonState::SpinInProgress; }));
  IAPManager::Instance().Purchase("gems_1");
  w.PassTime(500);
  EXPECT_TRUE(wheel->IsSpinning());
  EXPECT_EQ(wheel->ButtonState(), SpinButtonState::SpinInProgress);
  EXPECT_FALSE(wheel->spinButton->IsInteractable());
}

// The slice of the highest reward takes the configured colour; the others keep the page's colours.
TEST_F(SpecialWheelTest, TheHighestRewardsSliceTakesTheMostValuedColour) {
  ASSERT_GE(wheel->SpinItems().size(), 3u);
  const engine::Color mostValued = wheel->GetColor(1);
  EXPECT_NEAR(mostValued.r, 1.0f, 1e-3);
  EXPECT_NEAR(mostValued.g, 0x40 / 255.0f, 1e-3);
  EXPECT_NEAR(mostValued.b, 0x81 / 255.0f, 1e-3);
  EXPECT_EQ(wheel->SpinItems()[1]->SliceImage()->color, mostValued);
  EXPECT_EQ(wheel->SpinItems()[0]->SliceImage()->color, wheel->sliceColors[0]);
  EXPECT_EQ(wheel->SpinItems()[2]->SliceImage()->color, wheel->sliceColors[2]);
}

}  // namespace
}  // namespace tovak::game
