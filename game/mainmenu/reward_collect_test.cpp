/*
 * Drives the reward popup through the menu service and checks what is paid when it closes by
 * either button, a navigation back or a quit, and that a refused parameter pays nothing. A test
 * shows the popup, steps the world's clock through the count-up and the button entrances, acts,
 * and then reads the purchases the fixture recorded or the amounts a callback received. Texts and
 * purchases are compared as whole strings, so a change of format fails here as well as a change of
 * amount.
 */
#include "game/mainmenu/reward_collect.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "engine/core/engine.h"
#include "game/mainmenu/reward_popup_test_util.h"

namespace tovak::game {
namespace {

using Items = std::vector<ProductItem>;
// Has to equal the place the layout gives the popup's video component, as a result reported under
// another place is not taken as this popup's video.
constexpr const char* kPlace = "reward_collect_rewarded";

Items Gems(int64_t value) { return {ProductItem(ProductType::Gem, value)}; }

class RewardCollectTest : public testing::RewardPopupTest {
 protected:
  RewardCollect* Show(RewardCollect::Args args) {
    NavigateAndSettle(MenuType::RewardCollect, args);
    return Menu<RewardCollect>(MenuType::RewardCollect);
  }
  static float Scale(const engine::Ref<engine::Button>& button) { return button->transform()->localScale().x; }
  static bool Interactable(const RewardCollect& popup) {
    return popup.collectButton->interactable && popup.adCollectButton->interactable;
  }
};

TEST_F(RewardCollectTest, TheCountUpShowsTheSumThenTheRewardedChoiceAppearsFirstAndCollectPaysOnceAndReturns) {
  // Two gem items make one sum, 300 + 400 = 700. The button labels group thousands with a dot,
  // 1400 as 1.400, and have no blank after the sprite, unlike the counted text.
  RewardCollect* popup = Show(RewardCollect::Args({{{ProductType::Gem, 300}, {ProductType::Gem, 400}}}, Gems(1400),
                                                  EconomyPlace::Play));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->rewardText->text, "<sprite name=\"gem\"> 0");
  EXPECT_EQ(Scale(popup->collectButton), 0);
  EXPECT_EQ(popup->collectButtonText->text, "Collect <sprite name=\"gem\">700");
  EXPECT_EQ(popup->adCollectButtonText->text, "Collect <sprite name=\"gem\">1.400");

  // At 1600 ms the 1000 ms count-up is over and the ad button is in, while the plain one still has
  // scale 0. After 1200 more, 2800 in all, both are in, so the tests that step 3000 are past the
  // whole animation.
  world.StepFor(1600);  // the count-up (1 s), then the ad-collect button's entrance
  EXPECT_EQ(popup->rewardText->text, "<sprite name=\"gem\"> 700");
  EXPECT_EQ(Scale(popup->adCollectButton), 1);
  EXPECT_EQ(Scale(popup->collectButton), 0);
  world.StepFor(1200);
  EXPECT_EQ(Scale(popup->collectButton), 1);

  popup->collectButton->onClick.Invoke();
  // Read before any further step: the press itself pays, not the later hide.
  EXPECT_EQ(Purchases(), std::vector<std::string>{"Gem 700 @Play"});
  Settle();
  EXPECT_EQ(Current(), MenuType::Main);
  EXPECT_EQ(popup->CurrentArgs(), nullptr);
  EXPECT_EQ(Purchases().size(), 1u) << "the hide found the reward paid";
}

TEST_F(RewardCollectTest, OnlyAWatchedVideoOfItsOwnPlacePaysTheAdRewardAndAFailureLetsThePlayerChooseAgain) {
  RewardCollect* popup = Show(RewardCollect::Args(Gems(700), Gems(1400), EconomyPlace::Play));
  world.StepFor(3000);
  popup->adCollectButton->onClick.Invoke();
  EXPECT_FALSE(popup->collectButton->interactable);
  EXPECT_FALSE(popup->adCollectButton->interactable);

  // The first result belongs to another place; the second is this popup's own, but skipped.
  // Neither pays, the popup stays open and its buttons work again for a second try.
  VideoEnded("fortune_wheel_rewarded");
  VideoEnded(kPlace, StatusCode::UserSkipped);
  EXPECT_TRUE(Interactable(*popup));
  EXPECT_TRUE(purchases.empty());
  EXPECT_EQ(Current(), MenuType::RewardCollect);

  popup->adCollectButton->onClick.Invoke();
  VideoEnded(kPlace);
  EXPECT_EQ(Purchases(), std::vector<std::string>{"Gem 1400 @Play"});
  Settle();
  EXPECT_EQ(Current(), MenuType::Main);
  EXPECT_EQ(Purchases().size(), 1u);
}

TEST_F(RewardCollectTest, WithoutAdRewardsOnlyCollectAppearsAndClosingDuringTheCountUpPaysThePlainSumAtOnce) {
  RewardCollect* popup = Show(RewardCollect::Args(Gems(250)));
  world.StepFor(300);
  EXPECT_EQ(Scale(popup->collectButton), 0);
  MenuManager::ReturnPreviousMenu();
  Settle();
  EXPECT_EQ(Purchases(), std::vector<std::string>{"Gem 250 @None"});
  EXPECT_EQ(Current(), MenuType::Main);
  world.StepFor(3000);
  EXPECT_EQ(Scale(popup->collectButton), 0) << "the entrance stopped with the hide";

  popup = Show(RewardCollect::Args(Gems(90)));
  world.StepFor(3000);
  EXPECT_EQ(Scale(popup->collectButton), 1);
  EXPECT_EQ(Scale(popup->adCollectButton), 0);
  popup->collectButton->onClick.Invoke();
  EXPECT_EQ(Purchases().back(), "Gem 90 @None") << "a second show owes its own reward";
}

// With a callback the popup never raises a purchase; it hands the amount over once, 0 for no rewards.
TEST_F(RewardCollectTest, ACollectCallbackReceivesTheAmountOnceOnEveryPath) {
  std::vector<int64_t> received;
  const auto collect = [&](int64_t amount) { received.push_back(amount); };
  RewardCollect* popup = Show(RewardCollect::Args(std::nullopt, Gems(30), EconomyPlace::EndlessChain, collect));
  world.StepFor(3000);
  popup->collectButton->onClick.Invoke();
  Settle();
  Show(RewardCollect::Args(Gems(10), Gems(30), EconomyPlace::EndlessChain, collect));
  world.StepFor(3000);
  // Uses the pointer from the first show, so this relies on the service keeping one popup instance
  // across shows.
  popup->adCollectButton->onClick.Invoke();
  VideoEnded(kPlace);
  Settle();
  Show(RewardCollect::Args(Gems(10), Gems(30), EconomyPlace::EndlessChain, collect));
  MenuManager::ReturnPreviousMenu();
  Settle();
  // In the order of the shows: no plain rewards give 0, the watched video gives the ad amount 30
  // and not 10 + 30, and the navigation back gives the plain 10.
  EXPECT_EQ(received, (std::vector<int64_t>{0, 30, 10}));
  EXPECT_TRUE(purchases.empty());
}

// Other products are paid as themselves beside the gems, never added into a gem amount; a callback, which
// takes gems only, refuses them at the show and nothing is owed.
TEST_F(RewardCollectTest, OtherProductsArePaidAsWhatTheyAreOrRefusedWithACallback) {
  const Items mixed{{ProductType::Gem, 50}, {ProductType::LuckyChest, 1}, {ProductType::Gem, 25}};
  RewardCollect* popup = Show(RewardCollect::Args(mixed, std::nullopt, EconomyPlace::Rewarded));
  world.StepFor(3000);
  EXPECT_EQ(popup->rewardText->text, "<sprite name=\"gem\"> 75");
  popup->collectButton->onClick.Invoke();
  Settle();
  EXPECT_EQ(Purchases(), std::vector<std::string>{"Gem 75, LuckyChest 1 @Rewarded"});

  bool called = false;
  // The chest sits in the ad rewards while the plain ones are gems, so both lists have to be
  // checked before the show is accepted.
  MenuManager::Navigate(MenuType::RewardCollect,
                        RewardCollect::Args(Gems(5), mixed, EconomyPlace::Rewarded, [&](int64_t) { called = true; }));
  Settle();
  EXPECT_EQ(popup->CurrentArgs(), nullptr);
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Exception, "A collect callback takes gems only"));
  MenuManager::ReturnPreviousMenu();
  Settle();
  EXPECT_FALSE(called);
  EXPECT_EQ(purchases.size(), 1u);
}

TEST_F(RewardCollectTest, AnotherParameterIsRefusedAndOwesNothing) {
  MenuManager::Navigate(MenuType::RewardCollect, std::string("700"));
  Settle();
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Exception, "Argument must be of type Args"));
  MenuManager::ReturnPreviousMenu();
  Settle();
  EXPECT_TRUE(purchases.empty());
}

// Sums past the 32-bit and the float's exact range are counted and paid exactly; a sum past the 64-bit
// range holds at the limit instead of wrapping negative.
TEST_F(RewardCollectTest, LargeRewardsAreCountedAndPaidExactly) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  // This is 2^53 + 1, the first whole number a double cannot hold; a count-up ending on a rounded
  // value would show a different last digit.
  RewardCollect* popup = Show(RewardCollect::Args(Gems(9'007'199'254'740'993)));
  world.StepFor(3000);
  EXPECT_EQ(popup->rewardText->text, "<sprite name=\"gem\"> 9007199254740993");
  popup->collectButton->onClick.Invoke();
  Settle();
  // kMax + kMax does not fit in 64 bits, so the sum has to stop at kMax, 9223372036854775807.
  popup = Show(RewardCollect::Args(Items{{ProductType::Gem, kMax}, {ProductType::Gem, kMax}}));
  world.StepFor(3000);
  EXPECT_EQ(popup->rewardText->text, "<sprite name=\"gem\"> " + std::to_string(kMax));
  popup->collectButton->onClick.Invoke();
  EXPECT_EQ(Purchases(), (std::vector<std::string>{"Gem 9007199254740993 @None", "Gem " + std::to_string(kMax) + " @None"}));
}

// A game's own arguments travel as a shared pointer to the base record.
TEST_F(RewardCollectTest, ADerivedRecordIsAcceptedThroughASharedPointer) {
  struct CellArgs : RewardCollect::Args {
    CellArgs() : RewardCollect::Args(Gems(40)) {}
    float multiplier = 2;
  };
  MenuManager::Navigate(MenuType::RewardCollect, std::shared_ptr<const RewardCollect::Args>(std::make_shared<CellArgs>()));
  Settle();
  auto* popup = Menu<RewardCollect>(MenuType::RewardCollect);
  ASSERT_NE(popup->CurrentArgs(), nullptr);
  // The cast succeeds only if the popup kept the derived object; a copy made as the base type
  // would have lost multiplier.
  EXPECT_EQ(dynamic_cast<const CellArgs*>(popup->CurrentArgs())->multiplier, 2);
}

TEST_F(RewardCollectTest, QuittingWithoutARootPaysWhatIsOwedOnce) {
  Show(RewardCollect::Args(Gems(320), Gems(640), EconomyPlace::Play));
  world.StepFor(300);
  // Quits 300 ms in with nothing chosen: the plain 320 is owed, not the ad's 640, and it must be
  // paid before Quit returns, as no step follows.
  world.GetEngine().Quit();
  EXPECT_EQ(Purchases(), std::vector<std::string>{"Gem 320 @Play"});
}

}  // namespace
}  // namespace tovak::game
