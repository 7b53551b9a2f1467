/*
 * Starts a whole app with the Plinko screen and checks what the screen pays, bets, locks, writes
 * and opens. Tests act on it by raising events on the shared event bus, by calling Play or by
 * invoking a button, and then read the balance, the menu's getters or the UI objects. Landings and
 * lock changes are checked right after Raise, so their handlers must run inside that call. Store
 * writes, navigation and falling chips need frames, which the tests step explicitly. Server values
 * and the stored player have to be in place before Start, because the screen is built from them
 * there.
 */
#include "game/games/plinko/plinko_main_menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/testing/log_capture.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/text/culture.h"
#include "game/foundation/text/localization_utils.h"
#include "game/games/plinko/plinko_main_menu_layout.h"
#include "game/games/plinko/plinko_main_menu_test_util.h"
#include "game/games/plinko/plinko_module.h"
#include "game/games/plinko/slot.h"
#include "game/shell/widgets/tooltip_manager.h"

namespace tovak::game {
namespace {

using plinko_test::PlinkoApp;

TEST(PlinkoPayoutTest, TheFloatProductIsShownToOneDecimalAndPaidTruncated) {
  struct Case {
    int64_t bet;
    float multiplier;
    std::string text;
    int64_t reward;
  };
  const Case cases[] = {
      {7, 1.5f, "+10.5", 10},
      {3, 0.3f, "+0.9", 0},
      {100, 0.3f, "+30", 30},  // the float product is 30.0000019
      {10, 0.2f, "+2", 2},
      {250, 1000, "+250000", 250000},
      {0, 5, "+0", 0},
  };
  for (const Case& c : cases) {
    // The same product goes into both calls, so the text and the reward carry the same float
    // error.
    const float product = PlinkoMainMenu::WinProduct(c.multiplier, c.bet);
    EXPECT_EQ(PlinkoMainMenu::WinText(product), c.text) << c.bet << " x " << c.multiplier;
    EXPECT_EQ(PlinkoMainMenu::RewardOf(product), c.reward) << c.bet << " x " << c.multiplier;
  }
  EXPECT_FLOAT_EQ(PlinkoMainMenu::WinProduct(0.3f, 100), 30.0000019f);
  // A negative product must not take gems away, so it pays 0. A product of 1e30 is beyond the
  // int64 range of about 9.22e18, where a plain cast would be undefined, so the reward stops at
  // 9.2e18.
  EXPECT_EQ(PlinkoMainMenu::RewardOf(-1), 0);
  EXPECT_EQ(PlinkoMainMenu::RewardOf(1e30f), static_cast<int64_t>(9.2e18f));
}

// The app is created inside StartApp rather than in SetUp, so a test that needs its own server
// values can build `app` itself and set them before Start.
class PlinkoMainMenuTest : public ::testing::Test {
 protected:
  // Corvane with a returning player of `gems`, started.
  void StartApp(int64_t gems = 50000) {
    app = std::make_unique<PlinkoApp>(TovakApp::Corvane, plinko_test::StoredPlayer(gems));
    app->Start();
  }
  // at() throws for an index past the last slot, and a negative index converts to a huge one, so a
  // wrong index fails the test instead of reading outside the list.
  Slot* SlotAt(int32_t index) const { return app->machine->GetSlotController()->SpawnedSlots().at(index); }

  std::unique_ptr<PlinkoApp> app;
};

TEST_F(PlinkoMainMenuTest, ALandedChipPaysItsSlotAtOnceWithTextExperienceAndReport) {
  StartApp();
  PlinkoMainMenu& menu = *app->menu;
  const int64_t bet = menu.CurrentBet();
  ASSERT_GT(bet, 0);
  std::vector<FinishEvent> finishes;
  engine::Subscription finished = EventBus::Instance().Get<FinishEvent>().Subscribe(
      [&](const FinishEvent& e) { finishes.push_back(e); });
  // The landing below is raised without a Play, so no bet is deducted and the balance must grow by
  // the full 6 x bet.
  const int64_t before = app->Balance();
  Slot* slot = SlotAt(0);  // 6x on the low risk of the 8-row board
  ASSERT_FLOAT_EQ(slot->Multiplier(), 6);
  const int32_t exp = menu.Account()->Experience();
  Raise(SlotCollectedChipEvent(slot, slot->LandingOf(app->menu->CurrentBet())));
  EXPECT_EQ(app->Balance(), before + 6 * bet);
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_EQ(finishes[0].WinAmount, 6 * bet);
  EXPECT_FLOAT_EQ(finishes[0].EarnedMultiplier, 6);
  EXPECT_EQ(menu.Account()->Experience(), exp + menu.Configs()->BallDropExperience());
  EXPECT_EQ(MenuManager::Service()->CurrentMenu(), MenuType::Main);  // no collect popup
  ASSERT_NE(menu.effectCreator, nullptr);
  const auto shown = menu.effectCreator->Pool().GetActiveObjects();
  ASSERT_EQ(shown.size(), 1u);
  // The expected text is built from the current bet by the menu's own formatter, so the check
  // holds for whatever default bet the configuration gives.
  EXPECT_EQ(shown[0]->DisplayText()->text, PlinkoMainMenu::WinText(6.0f * static_cast<float>(bet)));
}

// A landed chip's result goes into the store in its own frame's commit, with the player data it changed (a
// rewarded play's usage mark among them); every fiftieth chip still saves the account as well.
TEST_F(PlinkoMainMenuTest, EveryLandedChipWritesTheAccountAndEveryFiftiethSavesIt) {
  StartApp();
  // Reads the stored properties afresh on each call. An absent entry parses as an empty object and
  // an absent "cc" gives an empty string, so neither case throws.
  auto storedCountry = [] {
    return nlohmann::json::parse(PrefsUtils::GetValue<std::string>(PrefsKeys::Account::Properties, "{}")).value("cc", "");
  };
  Raise(PlayerDataUpdateRequestEvent("cc", "ZZ"));
  EXPECT_NE(storedCountry(), "ZZ") << "a player-data change waits in the account's bag";
  Slot* slot = SlotAt(4);
  Raise(SlotCollectedChipEvent(slot, slot->LandingOf(app->menu->CurrentBet())));
  app->run.Step();
  EXPECT_EQ(storedCountry(), "ZZ") << "written with the landing, in its frame's commit";
  // The reward must reach the store in the same frame as the country, so the stored gems already
  // equal the balance in memory.
  EXPECT_EQ(startup_test::StoredGems(), app->Balance());
  // Starts at 2 because one chip has landed above. With a threshold of 50 the loop raises 48 more,
  // which leaves the counter at 49; the next landing is the fiftieth and sets it back to 0, and
  // the one after that counts as 1.
  for (int chip = 2; chip < PlinkoMainMenu::SaveWhenChipsCollected; ++chip) Raise(SlotCollectedChipEvent(slot, slot->LandingOf(app->menu->CurrentBet())));
  EXPECT_EQ(app->menu->CollectedChipsCount(), 49);
  Raise(SlotCollectedChipEvent(slot, slot->LandingOf(app->menu->CurrentBet())));
  EXPECT_EQ(app->menu->CollectedChipsCount(), 0);
  Raise(SlotCollectedChipEvent(slot, slot->LandingOf(app->menu->CurrentBet())));
  EXPECT_EQ(app->menu->CollectedChipsCount(), 1);
}

TEST_F(PlinkoMainMenuTest, FreeBallsDropTheirCountWithoutABetAndTheNextPlayDropsTheBoardsCount) {
  StartApp();
  std::vector<int32_t> plays;
  // A play made for recording is noted as -1, so it would break the comparison with the expected
  // chip counts instead of passing for a real drop.
  engine::Subscription played = EventBus::Instance().Get<PlinkoPlayEvent>().Subscribe(
      [&](const PlinkoPlayEvent& e) { plays.push_back(e.IsRecordingPurpose ? -1 : e.ChipCount); });
  const int64_t before = app->Balance();
  Raise(FreeBallsEarnedEvent(10));
  EXPECT_EQ(plays, std::vector<int32_t>{10});
  // The balance is compared before any frame is stepped, so no chip has landed yet and a deducted
  // bet would show.
  EXPECT_EQ(app->Balance(), before);
  EXPECT_EQ(app->menu->BulkPlayCount(), 0);
  EXPECT_TRUE(app->menu->IsPlayedWithRewardedAds());
  ASSERT_TRUE(app->Settle());
  const int64_t afterFree = app->Balance();
  EXPECT_GT(afterFree, before);  // ten chips paid, each at least 0.5 x the bet

  // An ordinary play must not inherit the ten free balls: it drops one chip, and the rewarded mark
  // left by the free round is gone once it settles.
  ASSERT_TRUE(app->menu->Play(false));
  EXPECT_EQ(plays, (std::vector<int32_t>{10, 1}));
  ASSERT_TRUE(app->Settle());
  EXPECT_FALSE(app->menu->IsPlayedWithRewardedAds());
}

// Builds a model of three boards with two risks each. The boards have 9, 13 and 17 slots, one more
// than their rows, which is where the names 8, 12 and 16 come from.
nlohmann::json SegmentedModel(bool withSegments) {
  nlohmann::json board = {{"chip_radius", 44}, {"peg_radius", 22}, {"spawn_count", 3}, {"bets", {1, 2, 3}}};
  nlohmann::json items = nlohmann::json::array();
  for (int slot = 0; slot < 9; ++slot)
    items.push_back({{"slot_by_risk", {{{"multiplier", 1}}, {{"multiplier", 2}}}}});
  board["chance_items_v2"] = items;
  nlohmann::json model = {{"boards", {board, board, board}}};
  // The second and third boards are copies of the first with only the slot list replaced, so they
  // share its spawn count and its own bets.
  model["boards"][1]["chance_items_v2"] = nlohmann::json(std::vector<nlohmann::json>(13, items[0]));
  model["boards"][2]["chance_items_v2"] = nlohmann::json(std::vector<nlohmann::json>(17, items[0]));
  if (withSegments) {
    auto ladder = [](std::vector<int64_t> bets, int32_t defaultIndex) {
      return nlohmann::json{{"bets", bets}, {"default_index", defaultIndex}};
    };
    // The segments are not sorted by balance. With 5000 gems both 0 and 1000 are reached, and the
    // higher one has to win; taking the first match would give the bets 5 and 6.
    model["bets_by_risk_segments"] = {
        {{"min_balance", 0}, {"bets_by_risk", {ladder({5, 6}, 0), ladder({7, 8}, 1)}}},
        {{"min_balance", 10000}, {"bets_by_risk", {ladder({500, 600}, 0), ladder({700, 800}, 1)}}},
        {{"min_balance", 1000}, {"bets_by_risk", {ladder({50, 60, 70}, 2), ladder({80, 90}, 1)}}},
    };
  }
  return model;
}

// A balance of 5000 lies between 1000 and 10000, so the segment starting at 1000 applies. Its
// first risk has the bets 50, 60 and 70 with default index 2, which makes the current bet 70.
TEST(PlinkoMainMenuConfigTest, TheBetLadderFollowsTheBalanceSegmentAndTheBoardsAreNamedByRows) {
  PlinkoApp app(TovakApp::Corvane, plinko_test::StoredPlayer(5000));
  app.ServeModel(SegmentedModel(true));
  app.Start();
  PlinkoMainMenu& menu = *app.menu;
  EXPECT_EQ(menu.BoardOptionCount(), 3);
  EXPECT_EQ(menu.RiskOptionCount(), 2);
  EXPECT_EQ(menu.BoardOptionDescriptions(), (std::vector<std::string>{"8", "12", "16"}));
  ASSERT_TRUE(menu.CurrentBetSegment());
  EXPECT_EQ(menu.CurrentBetSegment()->MinBalance, 1000);
  EXPECT_EQ(menu.ControlGroup()->Bets(), (std::vector<int64_t>{50, 60, 70}));
  EXPECT_EQ(menu.ControlGroup()->SelectedBetIndex(), 2);
  EXPECT_EQ(menu.CurrentBet(), 70);
  EXPECT_EQ(menu.SpawnCount(), 3);
}

TEST(PlinkoMainMenuConfigTest, WithoutBetSegmentsTheBoardsOwnBetsApplyWithAWarning) {
  PlinkoApp app(TovakApp::Corvane, plinko_test::StoredPlayer(5000));
  app.ServeModel(SegmentedModel(false));
  // The capture has to exist before Start, since the warning is logged while the app starts.
  engine::testing::LogCapture logs;
  app.Start();
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "No bet segment found. Using old bet system."));
  EXPECT_FALSE(app.menu->CurrentBetSegment());
  EXPECT_EQ(app.menu->ControlGroup()->Bets(), (std::vector<int64_t>{1, 2, 3}));
  EXPECT_EQ(app.menu->DefaultBetIndex(), 0);
}

// The stored 5 gems are less than the current bet, so Play returns false before a play event goes
// out or the balance changes.
TEST_F(PlinkoMainMenuTest, APlayTheBalanceCannotPayDropsNothingAndSpendsNothing) {
  StartApp(5);
  int plays = 0;
  engine::Subscription played =
      EventBus::Instance().Get<PlinkoPlayEvent>().Subscribe([&](const PlinkoPlayEvent&) { ++plays; });
  EXPECT_FALSE(app->menu->Play(false));
  EXPECT_EQ(plays, 0);
  EXPECT_EQ(app->Balance(), 5);
}

TEST_F(PlinkoMainMenuTest, PowerUpsLockTheBoardAndRiskSelectorsUntilTheyEnd) {
  StartApp();
  GameControlGroup* panel = app->menu->ControlGroup();
  // The locks are read from the canvas group on each selector, the part that decides whether its
  // controls take input.
  auto* options = panel->GetSelectionController()->GetBoardSelector()->GetComponent<engine::CanvasGroup>();
  auto* risks = panel->GetSelectionController()->GetRiskSelector()->GetComponent<engine::CanvasGroup>();
  auto* bets = panel->BetSelector()->gameObject()->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(options, nullptr);
  ASSERT_NE(bets, nullptr);
  ASSERT_NE(risks, nullptr);
  ASSERT_TRUE(options->interactable);

  // An earned shield locks the board and the risk at once but leaves the bet open. The bet locks
  // only when the shield becomes active, and the end of the shield releases all of them.
  Raise(ShieldEarnedEvent{});
  EXPECT_FALSE(options->interactable);
  EXPECT_FALSE(risks->interactable);
  EXPECT_TRUE(bets->interactable);
  Raise(ShieldStateChangedEvent(4, true));
  EXPECT_FALSE(options->interactable);
  EXPECT_FALSE(bets->interactable);
  Raise(ShieldStateChangedEvent(4, false));
  EXPECT_TRUE(options->interactable);
  EXPECT_TRUE(bets->interactable);

  Raise(MultiplyGateEarnedEvent{});
  EXPECT_FALSE(options->interactable);
  EXPECT_TRUE(bets->interactable);
  // The running round locks the bet on top of the gates' own lock. Settling releases the bet
  // alone; the board and the risk wait for the gates to close.
  ASSERT_TRUE(app->menu->Play(false));
  EXPECT_FALSE(bets->interactable);
  ASSERT_TRUE(app->Settle());
  EXPECT_TRUE(bets->interactable);
  EXPECT_FALSE(options->interactable);  // the gates are still open
  Raise(MultiplyGatesClosedEvent{});
  EXPECT_TRUE(options->interactable);
  EXPECT_TRUE(risks->interactable);
}

TEST_F(PlinkoMainMenuTest, ARewardedBoardUnlockIsResetOnceAfterTheIntervalAndOnlyWhenTheRoundHasEnded) {
  app = std::make_unique<PlinkoApp>(TovakApp::Corvane, plinko_test::StoredPlayer(50000));
  // The interval must be on the server before Start, so this test builds the app itself instead of
  // calling StartApp.
  app->run.server->SetValue("board_features_reset_interval", "300");
  app->Start();
  PlinkoMainMenu& menu = *app->menu;
  int resets = 0;
  engine::Subscription reset = EventBus::Instance().Get<PlayerDataUpdateRequestEvent>().Subscribe(
      [&](const PlayerDataUpdateRequestEvent& e) {
        // Only requests that write 0 are counted, so the unlock to 2 raised below does not count
        // as a reset.
        if (e.Key == PlayerDataKeys::LastUnlockedBoardIndex && e.Value == 0) ++resets;
      });
  ASSERT_TRUE(menu.Play(false));
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::LastUnlockedBoardIndex), 2));
  ASSERT_GT(menu.Account()->BoardFeaturesRemainingTimeMs(), 0);
  // The interval runs out while chips are still falling. The menu then only marks the reset as
  // pending, and the unlocked board stays at 2 until the round ends.
  ASSERT_TRUE(app->run.StepUntil([&] { return menu.IsResettingBoardFeatures(); }, 100));
  EXPECT_TRUE(menu.IsGameRunning()) << "the chips are still falling";
  EXPECT_EQ(resets, 0);
  EXPECT_EQ(menu.Account()->UnlockedBoardIndex(), 2);

  ASSERT_TRUE(app->Settle());
  app->run.StepFor(200);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(menu.Account()->UnlockedBoardIndex(), 0);
  EXPECT_EQ(menu.Account()->UnlockedRiskFactorByBoard(), std::vector<int32_t>{0});
  EXPECT_FALSE(menu.IsResettingBoardFeatures());
  // Stepping on well past the reset shows that it does not repeat.
  app->run.StepFor(3000);
  EXPECT_EQ(resets, 1);
}

TEST(PlinkoAutoPopupTest, TheScheduledRatingPromptOpensOnTheStartedScreenAndOnlyOnce) {
  PlinkoApp app(TovakApp::Corvane, plinko_test::StoredPlayer(50000, {{"lv", 3}}));
  // With no initial delay the prompt is due on the first arrival at the main menu, and the long
  // interval must hold back a second one when the player returns.
  app.run.server->SetValue("auto_lb", R"([{"reason": 1, "interval": 86400000, "initial_delay": 0}])");
  app.Start();
  ASSERT_TRUE(app.run.StepUntil([] { return MenuManager::Service()->CurrentMenu() == MenuType::Rating; }, 200))
      << "the main menu's arrival offers the rating prompt";
  MenuManager::ReturnPreviousMenu();
  // The return has to finish first, so that the following steps run on a main menu that has fully
  // arrived and could offer the prompt again.
  ASSERT_TRUE(app.run.StepUntil([] { return !MenuManager::Service()->IsNavigating(); }, 200));
  app.run.StepFor(2000);
  EXPECT_EQ(MenuManager::Service()->CurrentMenu(), MenuType::Main) << "within its interval";
}

TEST_F(PlinkoMainMenuTest, TheBasketTutorialWaitsForACompletedChargeBetweenPlays) {
  StartApp();
  PlinkoMainMenu& menu = *app->menu;
  Slot* chargeable = nullptr;
  for (Slot* slot : app->machine->GetSlotController()->SpawnedSlots())
    if (slot->GetChargeableSlot() && slot->CurrentChargeState() == Slot::ChargeState::Charging) chargeable = slot;
  ASSERT_NE(chargeable, nullptr) << "the packaged board has a chargeable basket";
  // Both conditions are kept as functions and called again after each change, so they must read
  // the current state rather than the state at the time they were fetched.
  const std::function<bool()> basket = menu.GetConditionFor(kBasketWithAdsTutorial);
  const std::function<bool()> other = menu.GetConditionFor(TutorialType::Play);
  EXPECT_FALSE(basket()) << "no charge is complete";
  EXPECT_TRUE(other());

  // Filling the charge up to the basket's own count is what moves it from Charging to
  // ChargeCompleted.
  chargeable->SetCurrentCharge(chargeable->GetChargeableSlot()->ChargeCount);
  ASSERT_EQ(chargeable->CurrentChargeState(), Slot::ChargeState::ChargeCompleted);
  EXPECT_TRUE(basket());
  // The basket condition needs a completed charge and no running play, while the other needs only
  // the latter, so starting a play turns both false.
  ASSERT_TRUE(menu.Play(false));
  EXPECT_FALSE(basket()) << "a play runs";
  EXPECT_FALSE(other());
}

// The active object of that name under `object`, depth first.
engine::GameObject* FindNamed(engine::GameObject* object, const std::string& name) {
  // An inactive object ends the search of its whole subtree, so a hidden button of the same name
  // is not found.
  if (!object->activeInHierarchy()) return nullptr;
  if (object->name() == name) return object;
  for (int i = 0; i < object->childCount(); ++i)
    if (engine::GameObject* found = FindNamed(object->GetChild(i), name)) return found;
  return nullptr;
}

TEST_F(PlinkoMainMenuTest, TheTopBarCarriesTheNamedMenuButtonsAndTheRemoveAdsTooltipStandsOnItsButton) {
  StartApp();
  PlinkoMainMenu& menu = *app->menu;
  for (const char* name : {kPlinkoStoreButtonName, kPlinkoSettingsButtonName, kPlinkoFortuneWheelButtonName,
                           kPlinkoLeaderboardButtonName, kPlinkoMoreAppsButtonName, kPlinkoRemoveAdsButtonName}) {
    engine::GameObject* object = FindNamed(menu.gameObject(), name);
    ASSERT_NE(object, nullptr) << name;
    EXPECT_NE(object->GetComponent<engine::Button>(), nullptr) << name;
  }
  engine::GameObject* removeAds = FindNamed(menu.gameObject(), kPlinkoRemoveAdsButtonName);
  // The tooltip is placed by this parent, so it must be the very rect of the button and not merely
  // one near it.
  EXPECT_EQ(menu.removeAdsTooltipParent.get(), removeAds->GetComponent<engine::RectTransform>());

  // After the purchase a press on the button must show the tooltip and stay on the main menu
  // instead of opening the remove-ads menu.
  Raise(GemPurchasedEvent({ProductItem(ProductType::RemoveAds, 1)}, EconomyPlace::Purchase));
  removeAds->GetComponent<engine::Button>()->onClick.Invoke();
  app->run.StepFor(200);
  EXPECT_EQ(MenuManager::Service()->CurrentMenu(), MenuType::Main);
  ASSERT_NE(TooltipManager::Instance(), nullptr);
  EXPECT_TRUE(TooltipManager::Instance()->IsShowing(LocalizationUtils::GetLocalizedString("REMOVED_ADS_TOOLTIP")));
}

}  // namespace
}  // namespace tovak::game
