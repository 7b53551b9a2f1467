#include "game/mainmenu/base_main_menu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/account/prefs_keys.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/identity/shell_hooks.h"
#include "game/mainmenu/main_menu_test_util.h"
#include "game/mainmenu/reward_collect.h"
#include "game/mainmenu/rewarded_feature_menu.h"

namespace tovak::game {
namespace {

using Items = std::vector<ProductItem>;
using StandInMainMenu = testing::FixedOutcomeMainMenu<BaseMainMenu<game_module_test::StandInGameModel>>;

// A list of one gem item, so spends, payouts and popup rewards can be compared whole, both type
// and amount.
Items Gems(int64_t value) { return {ProductItem(ProductType::Gem, value)}; }

class BaseMainMenuTest : public testing::MainMenuTest<StandInMainMenu> {
 protected:
  // Plays a round that wins `reward` and pays it through the collect popup with `multiplier` for the video;
  // the popup on screen, or nullptr (with a failure) when it is not.
  RewardCollect* PlayIntoCollectPopup(int64_t reward, float multiplier) {
    menu->useClaimMenu = true;
    menu->claimMultiplier = multiplier;
    machine->reward = reward;
    PlayRound();
    // A non-fatal check, since gtest's ASSERT macros return no value and cannot be used in a
    // function that returns a pointer. Callers therefore test the result for null before using it.
    EXPECT_EQ(Current(), MenuType::RewardCollect);
    return dynamic_cast<RewardCollect*>(MenuManager::Service()->GetMenu(MenuType::RewardCollect));
  }
};

// The bet and the balance are both 10, so the press must be accepted at equality and leave exactly
// 0. The spend and the play count are both checked before time moves, which shows that they happen
// at the press and not at the end of the round.
TEST_F(BaseMainMenuTest, ABalanceEqualToTheBetPlaysSpendsOnceAndBlocksThePanelsUntilTheRoundEnds) {
  ShowMainMenu();
  ASSERT_EQ(menu->CurrentBet(), 10);
  GiveGems(10);
  purchases.clear();

  ASSERT_TRUE(menu->Play(false));
  EXPECT_TRUE(menu->IsGameRunning());
  ASSERT_EQ(spends.size(), 1u);
  EXPECT_EQ(spends[0].Items, Gems(10));
  EXPECT_EQ(spends[0].Place, EconomyPlace::Play);
  EXPECT_EQ(account.SoftCurrencyBalance(), 0);
  EXPECT_EQ(account.TotalPlayCount(), 1);
  // Half a second in, the round is still running and the panels have had time to dim; the later
  // step of the same length lets them recover after the round.
  world.StepFor(500);
  EXPECT_FALSE(menuPanel->interactable);
  EXPECT_FALSE(panelGroup->interactable);
  EXPECT_FLOAT_EQ(panelGroup->alpha, 0.4f);

  world.StepFor(1000);  // the machine's round ends with nothing won
  EXPECT_FALSE(menu->IsGameRunning());
  // A losing round still reports its finish, with a win of 0, but must not raise a purchase for
  // nothing.
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_EQ(finishes[0].WinAmount, 0);
  EXPECT_TRUE(purchases.empty());
  EXPECT_EQ(menu->finishReports, 1);
  world.StepFor(500);
  EXPECT_TRUE(menuPanel->interactable);
  EXPECT_FLOAT_EQ(panelGroup->alpha, 1.0f);
}

class InsufficientBalanceTest : public BaseMainMenuTest {
 protected:
  // One gem short under the redirect: no round, no spend, one report, and `opened` on top.
  void PressOneGemShort(int redirect, MenuType opened) {
    // Redirect 0 leads to the store and 1 to the rewarded popup. The 9 gems given below are one
    // less than the default bet of 10.
    UseConfig({{"insuffient_balance", {{"redirect", redirect}, {"rewarded_video_reward", 100}}}});
    ShowMainMenu();
    GiveGems(9);
    EXPECT_FALSE(menu->Play(false));
    Settle();
    EXPECT_EQ(Current(), opened);
    EXPECT_EQ(AnalyticsCount("insufficient_balance"), 1);
    EXPECT_TRUE(spends.empty());
    EXPECT_FALSE(menu->IsGameRunning());
  }
};

TEST_F(InsufficientBalanceTest, OneGemShortOpensTheStoreUnderTheStoreRedirect) { PressOneGemShort(0, MenuType::Store); }

TEST_F(InsufficientBalanceTest, OneGemShortOpensTheRewardedPopupWhoseVideoPaysItsRewardAndWhoseRejectOpensTheStore) {
  PressOneGemShort(1, MenuType::InsufficientBalance);
  // The popup's callbacks are taken from the parameters it was opened with and called directly, so
  // the payment and the way to the store are checked without playing a video.
  const auto* args =
      MenuManager::Service()->GetMenu(MenuType::InsufficientBalance)->LatestParams().Get<std::shared_ptr<const RewardedFeatureArgs>>();
  ASSERT_NE(args, nullptr);
  ASSERT_TRUE((*args)->OnRewardCompleted()) << "the popup's own video pays the reward";
  purchases.clear();
  (*args)->OnRewardCompleted()();
  ASSERT_EQ(purchases.size(), 1u);
  EXPECT_EQ(purchases[0].Items, std::vector<ProductItem>{ProductItem(ProductType::Gem, 100)});
  EXPECT_EQ(purchases[0].Place, EconomyPlace::InsufficientBalance);
  ASSERT_TRUE((*args)->OnRejected());
  (*args)->OnRejected()();
  Settle();
  EXPECT_EQ(Current(), MenuType::Store);
}

// The second press is a paid one with a balance of 0, so it would fail the balance check. No
// report and no popup show that the running round is checked first and ends the press quietly.
TEST_F(BaseMainMenuTest, APressWhileARoundRunsWithTooFewGemsIsIgnoredAndARewardedPressSpendsNothing) {
  ShowMainMenu();
  ASSERT_TRUE(menu->Play(true));  // rewarded, with no gems at all
  EXPECT_TRUE(spends.empty());
  EXPECT_TRUE(menu->IsPlayedWithRewardedAds());
  EXPECT_FALSE(menu->Play(false));
  Settle();
  EXPECT_EQ(Current(), MenuType::Main);
  EXPECT_EQ(AnalyticsCount("insufficient_balance"), 0);
}

TEST_F(BaseMainMenuTest, OfflineOpensTheMessageBoxAndNeitherSpendsNorRuns) {
  ShowMainMenu();
  // Enough for the bet, so the missing network is the only thing that stops this press.
  GiveGems(100);
  engine::Application::MutableFacts().internetReachability = engine::NetworkReachability::NotReachable;

  EXPECT_FALSE(menu->Play(false));
  Settle();
  ASSERT_EQ(Current(), MenuType::InfoBox);
  const auto* args = MenuManager::Service()->GetMenu(MenuType::InfoBox)->LatestParams().Get<InfoBoxArgs>();
  ASSERT_NE(args, nullptr);
  EXPECT_EQ(args->TitleLocalizationKey, "OFFLINE_PLAY.TITLE");
  EXPECT_EQ(args->DescriptionLocalizationKey, "OFFLINE_PLAY.DESCRIPTION");
  EXPECT_EQ(args->AcceptBtnLocalizationKey, "OFFLINE_PLAY.ACCEPT");
  EXPECT_EQ(args->RejectBtnLocalizationKey, "OFFLINE_PLAY.REJECT");
  EXPECT_FALSE(args->OnAccepted);
  EXPECT_TRUE(spends.empty());
  EXPECT_FALSE(menu->IsGameRunning());
}

// The two presses differ in kind so that the spend tells which one was repeated: the rewarded one
// would spend nothing, while the paid one spends once. A count of 1 also rules out both being
// replayed.
TEST_F(BaseMainMenuTest, APressWhileTheMachineLoadsWaitsAndIsRepeatedOnceWhenItIsReady) {
  ShowMainMenu();
  GiveGems(100);
  machine->loaded = false;
  GameControlGroup* panel = menu->ControlGroup();

  EXPECT_FALSE(menu->Play(true));
  EXPECT_FALSE(menu->Play(false));  // the last press wins
  EXPECT_TRUE(panel->PlayLoading()->activeSelf());
  EXPECT_FALSE(menu->IsGameRunning());

  machine->loaded = true;
  menu->OnMachineReady();
  EXPECT_FALSE(panel->PlayLoading()->activeSelf());
  EXPECT_TRUE(menu->IsGameRunning());
  EXPECT_EQ(spends.size(), 1u);
}

// Whatever saves the account while a round runs (the timed save, focus loss, a purchase), the store holds
// the balance from before the bet until the round's result is shown, and then the bet with what it paid.
TEST_F(BaseMainMenuTest, ABetIsStoredOnlyWithItsRoundsResult) {
  ShowMainMenu();
  menu->useClaimMenu = false;
  GiveGems(100);
  // Puts the balance of 100 into the store before the bet, as the baseline for the read made
  // during the round.
  ASSERT_TRUE(account.WriteToStore());
  // Reads the stored text itself and not the account, whose live balance already lacks the bet. A
  // Gem entry without a value gives -1, which cannot pass for a real balance.
  auto storedGems = [] {
    const std::string text = PrefsUtils::GetValue<std::string>(PrefsKeys::Inventory::OwnedProducts, "");
    return nlohmann::json::parse(text)["Gem"].value("value", int64_t{-1});
  };
  machine->reward = 25;
  // Two seconds, so that the save made after one second falls inside the round.
  machine->roundSeconds = 2;
  ASSERT_TRUE(menu->Play(false));
  EXPECT_EQ(account.SoftCurrencyBalance(), 90);
  world.StepFor(1000);
  ASSERT_TRUE(account.WriteToStore());
  EXPECT_EQ(storedGems(), 100) << "the bet was stored before its result";

  // Stops at the first step in which the round is over, with no further stepping before the store
  // is read. The result is 100 - 10 + 25 = 115.
  ASSERT_TRUE(world.StepUntil([&] { return !menu->IsGameRunning(); }));
  EXPECT_EQ(account.SoftCurrencyBalance(), 115);
  EXPECT_EQ(storedGems(), 115) << "the bet and its payout go into the store in the frame that shows the result";
}

// The press meets two obstacles at once: the message box answers the missing network, yet the
// press must still be remembered for the machine, together with its rewarded kind. Losing that
// kind would charge 10 gems for a round earned by a video.
TEST_F(BaseMainMenuTest, ARewardedPressOfflineWhileTheMachineLoadsIsRepeatedRewarded) {
  ShowMainMenu();
  GiveGems(100);
  machine->loaded = false;
  engine::Application::MutableFacts().internetReachability = engine::NetworkReachability::NotReachable;

  EXPECT_FALSE(menu->Play(true));
  Settle();
  ASSERT_EQ(Current(), MenuType::InfoBox);

  // The network returns before the machine reports ready, so the repeated press is not made
  // offline.
  engine::Application::MutableFacts().internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
  machine->loaded = true;
  menu->OnMachineReady();
  EXPECT_TRUE(menu->IsGameRunning());
  EXPECT_TRUE(menu->IsPlayedWithRewardedAds()) << "the repeated press lost its rewarded kind";
  EXPECT_TRUE(spends.empty()) << "the repeated rewarded press spent the bet";
}

TEST_F(BaseMainMenuTest, TheFinishPaysOnceAtOnceOrThroughTheCollectPopup) {
  ShowMainMenu();
  GiveGems(100);
  purchases.clear();

  menu->useClaimMenu = false;
  machine->reward = 25;
  PlayRound();
  ASSERT_EQ(purchases.size(), 1u);
  EXPECT_EQ(purchases[0].Items, Gems(25));
  EXPECT_EQ(Current(), MenuType::Main);

  purchases.clear();
  // The video's amount is 3 * 2.5 = 7.5, cut to 7 whole gems. The popup holds both amounts, and
  // nothing is paid until the player chooses.
  RewardCollect* popup = PlayIntoCollectPopup(3, 2.5f);
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(popup->CurrentArgs(), nullptr);
  EXPECT_EQ(popup->CurrentArgs()->Rewards(), std::optional<Items>(Gems(3)));
  EXPECT_EQ(popup->CurrentArgs()->AdRewards(), std::optional<Items>(Gems(7)));
  EXPECT_EQ(popup->CurrentArgs()->Place(), EconomyPlace::Play);
  EXPECT_TRUE(purchases.empty());
  ASSERT_EQ(finishes.size(), 2u);  // raised before the popup pays
  EXPECT_EQ(finishes[1].WinAmount, 3);

  // Collecting without the video pays the plain 3 gems, not the 7.
  popup->OnCollectButtonClick(false);
  Settle();
  world.StepFor(1000);
  ASSERT_EQ(purchases.size(), 1u);
  EXPECT_EQ(purchases[0].Items, Gems(3));
  EXPECT_EQ(Current(), MenuType::Main);
  EXPECT_EQ(account.SoftCurrencyBalance(), 100 - 10 + 25 - 10 + 3);
}

// The player watches the collect popup's video, played by the ads stand-in, and is paid the multiplied reward
// once; the test stands in for the ad policy by passing the show's result to the bus.
TEST_F(BaseMainMenuTest, TheCollectPopupPaysTheMultipliedRewardAfterAStandInVideo) {
  engine::Subscription relay = median().OnRewardedVideoShowCompleteEvent.Subscribe(
      [](AdMedian*, const RewardedVideoShowCompleteArgs& args) { Raise(RewardedVideoCompleteEvent(args)); });
  InitMedianIn(world, RewardedPlaceSettings("reward_collect_rewarded", "unit-collect"));
  ShowMainMenu();
  GiveGems(100);
  purchases.clear();

  RewardCollect* popup = PlayIntoCollectPopup(3, 2.5f);
  ASSERT_NE(popup, nullptr);
  world.StepFor(3000);  // the count-up, then the rewarded choice
  popup->adCollectButton->onClick.Invoke();
  world.StepFor(1500);  // the stand-in plays its video
  Settle();
  // The multiplied reward replaces the plain one: a single purchase of 7, not 3 and then 7, which
  // leaves 97 gems.
  ASSERT_EQ(purchases.size(), 1u);
  EXPECT_EQ(purchases[0].Items, Gems(7));
  EXPECT_EQ(Current(), MenuType::Main);
  EXPECT_EQ(account.SoftCurrencyBalance(), 100 - 10 + 7);
}

// The rewarded amounts are exact whatever the size: a float product loses gems past 2^24 and overflows
// when cast back.
TEST_F(BaseMainMenuTest, TheRewardedCollectAmountIsExactForLargeRewardsAndHoldsAtTheLimit) {
  ShowMainMenu();
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  struct Case {
    float multiplier;
    int64_t value;
    std::optional<int64_t> expected;
  };
  // Fractions are cut, so 3 * 2.5 gives 7, and 2^53 * 1.5 is exactly 3 * 2^52. Products outside
  // the 64-bit range are held at its nearer end, for negative values too. A multiplier of zero or
  // less yields no rewarded amount at all, which differs from an amount of 0.
  for (const Case& c : {Case{2.5f, 3, 7}, Case{2.0f, 123456789, 246913578}, Case{1.5f, int64_t{1} << 53, (int64_t{3} << 52)},
                        Case{2.5f, kMax, kMax}, Case{2.0f, -kMax, -kMax - 1}, Case{0.0f, 3, std::nullopt},
                        Case{-1.0f, 3, std::nullopt}}) {
    SCOPED_TRACE(c.value);
    menu->claimMultiplier = c.multiplier;
    const std::optional<Items> rewarded = menu->CalculateRewardedRewards(Gems(c.value));
    if (!c.expected) {
      EXPECT_FALSE(rewarded);
    } else {
      EXPECT_EQ(rewarded, std::optional<Items>(Gems(*c.expected)));
    }
  }
}

// One call raises at most one level: 25 - 10 leaves 15, which would already cover the next 10 but
// waits for another call.
TEST_F(BaseMainMenuTest, ExperienceCrossingTwoLevelsRaisesOneNowAndOneAtTheNextCallThenStopsAtTheLastLevel) {
  UseConfig({{"ball_drop_experience", 25}});
  ShowMainMenu();
  GiveGems(100);

  PlayRound();  // 25 experience: level 1 needs 10, level 2 needs 10
  EXPECT_EQ(account.Level(), 2);
  EXPECT_EQ(account.PendingLevelUpCount(), 1);
  EXPECT_EQ(account.Experience(), 15);
  EXPECT_EQ(menu->levelTxt->text, "LEVEL");  // the caption's entry, with no string table here

  // Adding 0 still runs the level check, so the waiting 15 pays for level 3 and leaves 5.
  menu->ProgressExperience(0);
  EXPECT_EQ(account.Level(), 3);
  EXPECT_EQ(account.PendingLevelUpCount(), 2);
  EXPECT_EQ(account.Experience(), 5);
  EXPECT_EQ(menu->RequiredExpForLevelUp(), BaseMainMenuCore::kUnreachableExperience);

  // At the last level experience keeps adding up, 5 + 1,000,000, but can no longer raise the
  // level.
  menu->ProgressExperience(1'000'000);
  EXPECT_EQ(account.Level(), 3);
  EXPECT_EQ(account.Experience(), 1'000'005);
}

TEST_F(BaseMainMenuTest, AConfigurationChangeDuringARoundWaitsForItsEndAndBoardChangesAreIgnoredMeanwhile) {
  ShowMainMenu();
  GiveGems(100);
  // Moves the bet off its default of 10, so that any bet update shows up as a return from 20 to
  // 10.
  menu->ControlGroup()->BetSelector()->Next();
  ASSERT_EQ(menu->CurrentBet(), 20);

  ASSERT_TRUE(menu->Play(false));
  // Both events arrive during the round but are treated differently: the board change is dropped,
  // while the configuration change marks the menu out of date and is applied when the round ends.
  Raise(BoardIndexChangedEvent(1));
  Raise(MachineConfigChangedEvent());
  EXPECT_FALSE(menu->IsConfigUpToDate());
  EXPECT_EQ(menu->CurrentBet(), 20);
  EXPECT_EQ(menu->boardChanges, 0);

  world.StepFor(1200);
  EXPECT_TRUE(menu->IsConfigUpToDate());
  EXPECT_EQ(menu->CurrentBet(), 10);  // every bet update returns to the default bet
  Raise(BoardIndexChangedEvent(1));
  // A count of 1, not 2, shows that the board change dropped during the round was not replayed
  // afterwards.
  EXPECT_EQ(menu->boardChanges, 1);
}

TEST_F(BaseMainMenuTest, GemChangesSendTheLeaderboardScoreAtMostOncePerFifteenSeconds) {
  ShowMainMenu();
  int changes = 0;
  engine::Subscription heard = EventBus::Instance().Get<LeaderboardScoreChangedEvent>().Subscribe(
      EventHandler<LeaderboardScoreChangedEvent>([&](const LeaderboardScoreChangedEvent&) { ++changes; }));

  // The first change at 16 s is sent. The next comes 10 s later and is held back; the third comes
  // 16 s after the sent one and goes out, so the interval runs from the last change sent, not from
  // the last one made.
  world.StepFor(16000);  // past the run's first 15 s
  GiveGems(5);
  EXPECT_EQ(changes, 1);
  world.StepFor(10000);
  GiveGems(5);
  EXPECT_EQ(changes, 1);
  world.StepFor(6000);
  GiveGems(5);
  EXPECT_EQ(changes, 2);
}

TEST_F(BaseMainMenuTest, ARemoteReloadSwitchesThePanelOnlyWhenItsDesignChangedAndNotUnderARound) {
  // Set before the menu is shown, so that it has two panels to switch between.
  panelCount = 2;
  ShowMainMenu();
  GiveGems(100);
  GameControlGroup* first = menu->controlGroups[0].get();
  GameControlGroup* second = menu->controlGroups[1].get();
  ASSERT_EQ(menu->ControlGroup(), first);
  EXPECT_FALSE(second->gameObject()->activeSelf());
  // The raised bet acts as a marker: applying a panel again would return it to 10, so 20 after the
  // reload proves that nothing was applied.
  first->BetSelector()->Next();

  Raise(RemoteConfigSyncedEvent());  // the same design: nothing is applied again
  EXPECT_EQ(menu->CurrentBet(), 20);

  // Long enough for the new design to arrive well within the round.
  machine->roundSeconds = 10;
  ASSERT_TRUE(menu->Play(false));
  UseConfig({{"control_group_design", 1}});  // its load reports a changed game model
  Raise(RemoteConfigSyncedEvent());
  EXPECT_EQ(menu->ControlGroup(), first);  // not under the running round
  EXPECT_EQ(menu->CurrentBet(), 20);
  // The round's end applies the waiting design: the second panel replaces the first, and the bet
  // starts again from its default.
  world.StepFor(10000);
  EXPECT_FALSE(menu->IsGameRunning());
  ASSERT_EQ(menu->ControlGroup(), second);
  EXPECT_FALSE(first->gameObject()->activeSelf());
  EXPECT_TRUE(second->gameObject()->activeSelf());
  EXPECT_EQ(menu->CurrentBet(), 10);
}

}  // namespace
}  // namespace tovak::game
