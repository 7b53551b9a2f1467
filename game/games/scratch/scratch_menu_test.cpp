// The scratch screen in the started app: a touch starts a paid round and makes the card scratchable, a
// finished card pays once (a win through the reward-collect popup, its plain reward already kept), a
// loss pays nothing, a discarded card neither pays nor counts, the play button scratches by itself, the
// hint follows the player's first touch, and a model that cannot be played is refused naming its field.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/testing/log_capture.h"
#include "game/foundation/events/event_bus.h"
#include "game/games/scratch/scratch_menu_test_util.h"

namespace tovak::game {
namespace {

using scratch_test::ScratchApp;
using scratch_test::ScratchByHand;

// One segment, one 9-cell card type whose draw is always `multiplier` (rewarded `rewarded`).
nlohmann::json FixedModel(float multiplier, float rewarded, std::vector<int64_t> bets = {100, 3, 1000}) {
  // The draw is fixed because the first item has probability 1 and the other two have 0. Those two
  // are still needed: the model check wants at least two distinct positive multipliers, and with
  // `multiplier` 0 the values 2 and 7 alone supply them. The first bet of `bets` is the one a
  // started app plays, so 100 by default.
  return {{"rewarded_multiplier", 2},
          {"bet_amounts", bets},
          {"segmented_cards",
           {{{"min_play_count", 0},
             {"cards",
              {{{"item_count", 9},
                {"winning_item_count", 3},
                {"items",
                 {{{"probability", 1}, {"multiplier", multiplier}, {"rewarded_multiplier", rewarded}},
                  {{"probability", 0}, {"multiplier", 2}, {"rewarded_multiplier", 4}},
                  {{"probability", 0}, {"multiplier", 7}, {"rewarded_multiplier", 14}}}}}}}}}}};
}

// Totals the gem spending announced while the object lives, so create it after Start and before
// the touch under test. The handler holds `this`, so the object must stay where it was built. The
// subscription is declared last, so both counters are initialised before the handler can run.
struct Spent {
  int64_t gems = 0;
  int count = 0;
  engine::Subscription subscription = EventBus::Instance().Get<GemSpentEvent>().Subscribe([this](const GemSpentEvent& e) {
    ++count;
    for (const ProductItem& item : e.Items) gems += item.Value();
  });
};

// Keeps one entry per finished round. A loss is recorded as 0, so an empty list means that no
// round finished at all, which is a different outcome. The handler holds `this`, so don't copy or
// move the object.
struct Finished {
  std::vector<int64_t> rewards;
  engine::Subscription subscription =
      EventBus::Instance().Get<FinishEvent>().Subscribe([this](const FinishEvent& e) { rewards.push_back(e.WinAmount); });
};

// Traces one win at bet 100: the touch takes 100, the multiplier 5 gives 500 when the popup opens,
// and the rewarded multiplier 10 offers 1000 instead.
TEST(ScratchMenuTest, ATouchStartsAPaidRoundAndAWinPaysOnceWithItsRewardedAlternative) {
  ScratchApp app;
  app.ServeModel(FixedModel(5, 10));
  app.Start();
  // An ASSERT inside Start returns only from Start, so the test has to stop here itself; going on
  // could use a null menu or machine.
  if (::testing::Test::HasFatalFailure()) return;
  Spent spent;
  Finished finished;
  TovakScratchCard* card = app.Card();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->BetAmount(), 100);
  EXPECT_FALSE(card->ScratchMask()->InputEnabled()) << "not scratchable before a round";
  int labelled500 = 0;
  // Adds a bool per cell, counting those that show the winning amount, 5 x 100. It must equal
  // winning_item_count, 3, so the filler cells never show 500.
  for (ScratchItem* item : card->Items()) labelled500 += item->label->text == "500";
  EXPECT_EQ(labelled500, 3);
  const int64_t start = app.Balance();

  // The press inside starts the round and the drags that follow uncover the card. No frame is
  // stepped before the next checks, so payment and the start of finalizing must happen within
  // these calls.
  ScratchByHand(*card);
  EXPECT_EQ(spent.count, 1);
  EXPECT_EQ(spent.gems, 100);
  EXPECT_TRUE(app.menu->IsGameRunning());
  EXPECT_TRUE(card->IsFinalizing());
  ASSERT_TRUE(app.run.StepUntil([&] { return app.OpenRewardCollect() != nullptr; }, 100));
  EXPECT_EQ(finished.rewards, (std::vector<int64_t>{500}));
  EXPECT_EQ(app.Balance(), start - 100 + 500) << "the plain reward is kept when the popup opens";
  const RewardCollect::Args* args = app.OpenRewardCollect()->CurrentArgs();
  ASSERT_NE(args, nullptr);
  ASSERT_TRUE(args->AdRewards());
  EXPECT_EQ(args->AdRewards()->at(0).Value(), 1000) << "the drawn item's own rewarded multiplier";

  app.run.StepFor(3000);
  app.OpenRewardCollect()->OnCollectButtonClick(true);  // as the end of a watched video
  app.run.StepFor(500);
  // The popup's opening already added 500, so this collect may add only the missing 500; paying
  // the full alternative on top would give start + 1400.
  EXPECT_EQ(app.Balance(), start - 100 + 1000) << "the rewarded alternative in all, not on top";
  EXPECT_FALSE(app.menu->IsGameRunning());
  // The card is asked for again because the machine may now show another object than the `card`
  // fetched before the round.
  ASSERT_NE(app.Card(), nullptr);
  EXPECT_TRUE(app.Card()->gameObject()->activeSelf()) << "a fresh card (the pool's) is on the table";
  EXPECT_FALSE(app.Card()->IsFinalizing());
  EXPECT_EQ(app.Card()->ScratchMask()->GetRevealProgress(), 0);
  EXPECT_EQ(app.menu->Account()->TotalPlayCount(), 1);
}

// Two rounds in a row at bet 3, which comes first in this model's list. Each costs 3 and pays 7,
// so a second payment at collect or a rounded-up 8 would show in the balance.
TEST(ScratchMenuTest, ThePlainCollectPaysNothingMoreAndTheNextTouchStartsTheNextRound) {
  ScratchApp app;
  app.ServeModel(FixedModel(2.5f, 0, {3, 100}));
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  const int64_t start = app.Balance();
  for (ScratchItem* item : app.Card()->Items()) {
    if (app.Card()->Multipliers()[0] == 2.5f) break;
    (void)item;
  }
  ScratchByHand(*app.Card());
  ASSERT_TRUE(app.run.StepUntil([&] { return app.OpenRewardCollect() != nullptr; }, 100));
  app.run.StepFor(3000);
  app.OpenRewardCollect()->OnCollectButtonClick(false);
  app.run.StepFor(500);
  EXPECT_EQ(app.Balance(), start - 3 + 7) << "2.5 x 3 = 7.5, truncated";
  // This wait proves a new round only because the first popup has closed: OpenRewardCollect
  // returns null unless that menu is the current one.
  ScratchByHand(*app.Card());
  ASSERT_TRUE(app.run.StepUntil([&] { return app.OpenRewardCollect() != nullptr; }, 100));
  EXPECT_EQ(app.Balance(), start - 6 + 14);
}

TEST(ScratchMenuTest, ALosingCardFinishesOnlyWhenEveryCellIsUncoveredAndPaysNothing) {
  ScratchApp app;
  app.ServeModel(FixedModel(0, 0));
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  Finished finished;
  const int64_t start = app.Balance();
  TovakScratchCard* card = app.Card();
  // Covers only the rows from the top edge down to the middle, so the lowest cells keep their
  // foil.
  ScratchByHand(*card, 0.5f);
  app.run.StepFor(300);
  EXPECT_FALSE(card->IsFinalizing()) << "half the card uncovered";
  // This presses the surface a second time within the same round. The final balance of start - 100
  // shows that the second press is not charged again.
  ScratchByHand(*card);
  EXPECT_TRUE(card->IsFinalizing());
  app.run.StepFor(700);  // the surface's fade, then the cells' dimming
  for (ScratchItem* item : card->Items()) {
    EXPECT_NEAR(item->canvasGroup->alpha, 0.5f, 1e-3);
    EXPECT_NEAR(item->animatable->localScale().x, 0.9f, 1e-3);
  }
  ASSERT_TRUE(app.run.StepUntil([&] { return !app.menu->IsGameRunning(); }, 100));
  // A loss still raises the finish event, once and with 0, but opens no popup.
  EXPECT_EQ(finished.rewards, (std::vector<int64_t>{0}));
  EXPECT_EQ(app.OpenRewardCollect(), nullptr);
  EXPECT_EQ(app.Balance(), start - 100);
}

// The stored 50 gems are below the first bet of 100. The helper drags on regardless of the refused
// press, so the zero progress shows that the disabled surface ignores drags.
TEST(ScratchMenuTest, TooSmallABalanceLeavesTheCardUnscratchableAndSpendsNothing) {
  ScratchApp app(scratch_test::StoredPlayer(50));
  app.ServeModel(FixedModel(5, 10));
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  Spent spent;
  TovakScratchCard* card = app.Card();
  ScratchByHand(*card);
  EXPECT_EQ(spent.count, 0);
  EXPECT_FALSE(card->ScratchMask()->InputEnabled());
  EXPECT_EQ(card->ScratchMask()->GetRevealProgress(), 0);
  EXPECT_FALSE(app.menu->IsGameRunning());
  // Gives a delayed charge time to appear before the balance is read.
  app.run.StepFor(500);
  EXPECT_EQ(app.Balance(), 50);
}

TEST(ScratchMenuTest, ABetChangeDiscardsTheCardOnceWithoutPayOrPlayAndTheNextUsesTheNewBet) {
  ScratchApp app;
  app.ServeModel(FixedModel(5, 10));
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  Finished finished;
  std::vector<bool> progressed;
  // `progressed` is declared before this subscription, so it is destroyed after it and the
  // captured reference stays valid.
  engine::Subscription completed = EventBus::Instance().Get<ScratchCardCompletedEvent>().Subscribe(
      [&](const ScratchCardCompletedEvent& e) { progressed.push_back(e.ProgressedAny); });
  const int64_t start = app.Balance();
  // Two changes with no frame between them, to index 1 (bet 3) and then index 2 (bet 1000). Only
  // one discard may result, and the new card must carry the last bet.
  Raise(BetIndexChangedEvent(1));
  Raise(BetIndexChangedEvent(2));
  // The null check comes before IsFinalizing because there may be no current card during the swap.
  ASSERT_TRUE(app.run.StepUntil([&] { return progressed.size() == 1 && app.Card() && !app.Card()->IsFinalizing(); }, 50));
  // Steps on after the first completion so that a second one, if raised, would be in the list
  // compared next.
  app.run.StepFor(500);
  EXPECT_EQ(progressed, (std::vector<bool>{false}));
  EXPECT_EQ(app.Card()->BetAmount(), 1000);
  EXPECT_TRUE(finished.rewards.empty());
  EXPECT_EQ(app.Balance(), start);
  EXPECT_EQ(app.menu->Account()->TotalPlayCount(), 0);
}

TEST(ScratchMenuTest, ThePlayButtonPaysAndScratchesTheCardByItself) {
  ScratchApp app;
  app.ServeModel(FixedModel(5, 10));
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  Spent spent;
  TovakScratchCard* card = app.Card();
  app.menu->OnPlayButtonClick(false);
  EXPECT_EQ(spent.gems, 100);
  EXPECT_TRUE(card->ScratchMask()->InputEnabled());
  // Nothing touches the surface here; stepping the app alone must uncover the card. The limit is
  // higher than in the hand-scratched tests, and a timeout prints how far the reveal got.
  ASSERT_TRUE(app.run.StepUntil([&] { return app.OpenRewardCollect() != nullptr; }, 400)) << card->ScratchMask()->GetRevealProgress();
  EXPECT_TRUE(ScratchMachine::IsScratchOnboarded());
}

TEST(ScratchMenuTest, TheHintPlaysUntilTheFirstTouchAndThenOnlyAfterTenIdleSeconds) {
  ScratchApp app;
  app.ServeModel(FixedModel(5, 10));
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_FALSE(ScratchMachine::IsScratchOnboarded());
  EXPECT_TRUE(app.machine->IsHintPlaying());
  engine::GameObject* hand = app.machine->TutorialHandObject();
  ASSERT_NE(hand, nullptr);
  EXPECT_TRUE(hand->activeSelf());
  engine::PointerEventData press;
  // A press without a drag must be enough to end the hint and mark the player as onboarded.
  app.Card()->ScratchMask()->OnPointerDown(press);  // the first touch
  EXPECT_TRUE(ScratchMachine::IsScratchOnboarded());
  EXPECT_FALSE(app.machine->IsHintPlaying());
  EXPECT_FALSE(hand->activeSelf());
  ScratchByHand(*app.Card());
  ASSERT_TRUE(app.run.StepUntil([&] { return app.OpenRewardCollect() != nullptr; }, 100));
  app.OpenRewardCollect()->OnCollectButtonClick(false);
  app.run.StepFor(1000);
  EXPECT_FALSE(app.machine->IsHintPlaying()) << "an onboarded player's new card";
  // Together with the 1000 ms before it this passes the ten idle seconds, and 10500 ms exceeds
  // them even if the count began only now.
  app.run.StepFor(10500);
  EXPECT_TRUE(app.machine->IsHintPlaying()) << "ten seconds without a touch";
}

TEST(ScratchMenuTest, AServedModelThatCannotBePlayedIsRefusedNamingTheFieldAndThePackagedOneIsPlayed) {
  // Created before the app so that it captures what is logged during startup, when the model is
  // read.
  engine::testing::LogCapture log;
  ScratchApp app;
  nlohmann::json bad = FixedModel(5, 10);
  // 1 is below the minimum of 2, while the rest of the model stays playable, so the logged path
  // can only come from this field.
  bad["segmented_cards"][0]["cards"][0]["winning_item_count"] = 1;
  app.ServeModel(bad);
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "\"scratch_model\" segmented_cards[0].cards[0].winning_item_count"));
  ASSERT_NE(app.menu->MachineModel(), nullptr);
  // The refused model's first bet is 100, so a 10 here shows that none of its bet list was taken
  // over.
  EXPECT_EQ(app.menu->MachineModel()->BetAmounts.front(), 10) << "the packaged bets";
}

}  // namespace
}  // namespace tovak::game
