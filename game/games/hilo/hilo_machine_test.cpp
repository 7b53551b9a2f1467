// The Hi-Lo machine on the manual clock: the first card dealt without a bet and offered afresh, the
// outcome drawn first and a card that agrees dealt (or, when none can, the dealt card deciding), the
// round's end after its last step or card, skips, and the strip and the card view it drives.

#include "game/games/hilo/hilo_machine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/testing/world.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/events/events.h"
#include "game/games/hilo/hilo_cards.h"
#include "game/foundation/text/format.h"
#include "game/games/hilo/hilo_menu_layout.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {
namespace {

// One segment with one board and one risk. The tests pass a chance of 1 to have steps decided as
// wins and 0 for losses, which leaves just the choice of the card to the random numbers. The
// factor of 1 lets the tests compare offers with CalculateHiloBet(rank, 1, previous).
std::shared_ptr<HiloModel> Model(float chance, int32_t steps) {
  auto model = std::make_shared<HiloModel>();
  model->Bets = {100};
  HiloRiskModel risk;
  risk.SkipCount = 3;
  risk.MultiplierFactor = 1;
  risk.Probabilities = {{0, chance}};
  HiloBoardModel board;
  board.CardCount = steps;
  board.Risks = {risk};
  HiloSegmentModel segment;
  segment.Boards = {board};
  model->Segments = {segment};
  return model;
}

// Runs the machine with its card prefab and history strip on a world that is stepped by hand, and
// collects both of its events. The lists are not cleared between rounds, so a test that expects
// one round end must not let an earlier round finish.
class HiloMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The event types are registered before the subscriptions below look them up on the bus.
    RegisterFoundationEvents();
    RegisterHiloEvents();
    end = EventBus::Instance().Get<UnableToMoveNextEvent>().Subscribe([this](const UnableToMoveNextEvent& e) { ends.push_back(e); });
    card = EventBus::Instance().Get<CardMovedNextEvent>().Subscribe([this](const CardMovedNextEvent& e) { cards.push_back(e); });
    // A fixed seed makes the deals repeat from run to run, so the search in DealRank does not fail
    // by chance.
    engine::Random::InitState(11);
    root = engine::GameObject::Create("Table");
    root->AddComponent<engine::RectTransform>()->SetSizeDelta({1080, 1920});
    // The table stays inactive until the machine, cards and strip are wired, and is switched on
    // last.
    root->SetActive(false);
    machine = root->AddComponent<HiloMachine>();
    machine->cardContainer = CenteredElement(root, "Cards", {360, 520}, {});
    machine->cardTemplate = HiloCardPrefab();
    strip = BuildHiloHistoryStrip(root, -400);
    strip->lastMultiplierText = PlainText(root, "Last", {200, 50}, {0, -500}, 30);
    root->SetActive(true);
  }
  void TearDown() override {
    engine::Object::Destroy(root);
    world.Step();
  }
  void Setup(float chance, int32_t steps) {
    model = Model(chance, steps);
    machine->Setup(model, strip, 0, 0, 0);
    // Waits out the first deal-in; the slide test below finds a card at rest after the same time.
    world.StepFor(600);
  }
  // Resets until the card on the table has `rank`.
  void DealRank(int32_t rank) {
    // A fresh deck gives a rank with a chance of 1 in 13, so about 13 deals are expected and 400
    // is ample. Each reset also raises another CardMovedNextEvent, which adds to cards.
    for (int i = 0; i < 400 && HiloCards::CalculateRank(machine->CurrentCard()->Id()) != rank; ++i) {
      machine->ResetMachine();
      world.StepFor(600);
    }
    ASSERT_EQ(HiloCards::CalculateRank(machine->CurrentCard()->Id()), rank);
  }
  // One step, stepped until it ends; its result.
  bool Step(std::optional<HiloBetType> bet) {
    std::optional<bool> result;
    // The lambda captures nothing because it is a coroutine: its frame keeps the parameters, while
    // the lambda object itself is gone at the end of this statement.
    [](HiloMachine* m, std::optional<HiloBetType> b, std::optional<bool>* out) -> engine::Task<void> {
      auto step = m->MoveNextAsync(b);
      *out = co_await step;
    }(machine, bet, &result).Forget();
    // The bound turns a step that hangs into a failed expectation instead of an endless loop.
    for (int i = 0; i < 200 && !result; ++i) world.Step();
    EXPECT_TRUE(result.has_value());
    return result.value_or(false);
  }

  engine::testing::World world;
  engine::GameObject* root = nullptr;
  HiloMachine* machine = nullptr;
  HiloHistoryController* strip = nullptr;
  std::shared_ptr<HiloModel> model;
  std::vector<UnableToMoveNextEvent> ends;
  std::vector<CardMovedNextEvent> cards;
  // Declared after the two lists that the handlers fill, so both subscriptions are destroyed
  // before them.
  engine::Subscription end;
  engine::Subscription card;
};

TEST_F(HiloMachineTest, TheFirstCardIsDealtWithoutABetAndOfferedAfresh) {
  Setup(1, 5);
  ASSERT_TRUE(machine->IsReadyToUse());
  // The card on the table has left the deck: 52 - 1.
  EXPECT_EQ(machine->RemainingCardIds().size(), 51u);
  EXPECT_FLOAT_EQ(machine->LastMultiplier(), 0);
  EXPECT_EQ(machine->RemainingBetCount(), 5);
  const int32_t rank = HiloCards::CalculateRank(machine->CurrentCard()->Id());
  // One event for the deal and none for the reset itself.
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_FLOAT_EQ(cards[0].Bets.MultiplierOf(HiloBetType::LowerOrSame), CalculateHiloBet(rank, 1, 0).MultiplierOf(HiloBetType::LowerOrSame));
  int32_t empty = 0;
  for (int32_t k = 0; k < 5; ++k) empty += strip->ItemAt(k) && !strip->ItemAt(k)->IsAchieved();
  EXPECT_EQ(empty, 5) << "one empty slot per step";
  EXPECT_FALSE(strip->ItemAt(4)->betIndicatorRoot->activeSelf());
  // The card shows its rank in its suit's colour.
  PlayingCard* shown = machine->CurrentCard();
  EXPECT_EQ(shown->centerRank->text, std::to_string(rank));
  EXPECT_EQ(shown->centerRank->color, HiloCards::ToColor(HiloCards::CalculateSuitType(shown->Id())));
}

TEST_F(HiloMachineTest, WithoutACardThatAgreesTheDealtCardDecides) {
  // A win decided for Higher on a 13: no card is higher, so the step is lost.
  Setup(1, 5);
  DealRank(13);
  EXPECT_FALSE(Step(HiloBetType::Higher));
  // Holds the outcome after the dealt card decided, not the win that was drawn first.
  EXPECT_FALSE(machine->LastStepWon());
  ASSERT_FALSE(ends.empty());
  EXPECT_FALSE(ends.back().IsWon);
  // A loss decided for LowerOrSame on a 13: every card fits, so the step is won.
  Setup(0, 5);
  DealRank(13);
  EXPECT_TRUE(Step(HiloBetType::LowerOrSame));
  EXPECT_TRUE(machine->LastStepWon());
  EXPECT_FLOAT_EQ(machine->LastMultiplier(), CalculateHiloBet(13, 1, 0).MultiplierOf(HiloBetType::LowerOrSame));
}

// Three certain wins on a board of three steps. The first two report that the round goes on; the
// third is won as well but returns false, because 3 - 3 leaves no bet.
TEST_F(HiloMachineTest, DecidedOutcomesDealAgreeingCardsAndCompoundUntilTheLastStep) {
  Setup(1, 3);
  DealRank(7);
  std::vector<float> reached;
  for (int step = 0; step < 3; ++step) {
    const int32_t table = machine->CurrentCard()->Id();
    // HigherOrSame on a 13 could be met by the other 13s alone, so the bet switches sides there
    // and a fitting card is easy to find.
    const HiloBetType bet = HiloCards::CalculateRank(table) == 13 ? HiloBetType::LowerOrSame : HiloBetType::HigherOrSame;
    // Read before the step, which replaces the offer with the one for the new card.
    const float offered = machine->CurrentBetModel().MultiplierOf(bet);
    const bool goesOn = Step(bet);
    EXPECT_EQ(goesOn, step < 2) << step;
    EXPECT_TRUE(HiloCards::MeetsBet(bet, HiloCards::CalculateRank(machine->CurrentCard()->Id()), HiloCards::CalculateRank(table))) << step;
    reached.push_back(offered);
    EXPECT_TRUE(strip->ItemAt(step)->IsAchieved()) << step;
    // The slot keeps the card that was bet on, not the one dealt in answer.
    EXPECT_EQ(strip->ItemAt(step)->AchArgs().CardId, table);
  }
  EXPECT_EQ(machine->PreviousMultipliers(), reached);
  EXPECT_GT(reached[1], reached[0]) << "the offer compounds";
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_TRUE(ends[0].IsWon);
  EXPECT_EQ(ends[0].RemainingBetCount, 0);
  EXPECT_EQ(strip->lastMultiplierText->text, "x" + FormatValue(reached.back(), "0.00"));
  // The first card and one for each of the three steps.
  EXPECT_EQ(machine->ShownCardCount(), 4u) << "the cards stay stacked";

  // A new round empties the strip again.
  machine->ResetMachine();
  world.StepFor(600);
  EXPECT_FALSE(strip->ItemAt(0)->IsAchieved());
  EXPECT_EQ(machine->ShownCardCount(), 1u);
}

// The board allows 51 bets, more than the deck can serve here: the first card leaves 51 cards and
// the skip 50. The round therefore ends on the empty deck, not on its last step.
TEST_F(HiloMachineTest, ASkipReplacesTheCardAndAnEmptyDeckEndsTheRound) {
  Setup(1, 51);
  const int32_t before = machine->CurrentCard()->Id();
  EXPECT_TRUE(Step(std::nullopt));
  EXPECT_NE(machine->CurrentCard()->Id(), before);
  EXPECT_EQ(machine->RemainingCardIds().size(), 50u);
  EXPECT_FLOAT_EQ(machine->LastMultiplier(), 0);
  EXPECT_EQ(machine->RemainingBetCount(), 51);
  // 50 won steps empty the deck: the round ends with its own outcome.
  for (int step = 0; step < 50 && ends.empty(); ++step) {
    const int32_t table = machine->CurrentCard()->Id();
    // Each rank is at or below the table card or at or above it, so the side with more fitting
    // cards has at least one while the deck holds any. A decided win is thus never turned into a
    // loss.
    const bool lower = machine->FindIdsMeetsConditionFor(HiloBetType::LowerOrSame, table).size() >=
                       machine->FindIdsMeetsConditionFor(HiloBetType::HigherOrSame, table).size();
    Step(lower ? HiloBetType::LowerOrSame : HiloBetType::HigherOrSame);
  }
  EXPECT_TRUE(machine->RemainingCardIds().empty());
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_TRUE(ends[0].IsWon);
  // 51 bets less 50 wins; the skip used up a card but no bet.
  EXPECT_EQ(ends[0].RemainingBetCount, 1);
  EXPECT_FALSE(Step(std::nullopt)) << "a skip on an empty deck deals nothing";
}

TEST_F(HiloMachineTest, ADealtCardSlidesInFromTheLeftAndATurnedCardShowsItsBack) {
  Setup(1, 5);
  // Setup has already waited for its card to arrive, so a new deal is needed to catch one at the
  // start of its slide.
  machine->ResetMachine();
  world.Step();
  PlayingCard* card = machine->CurrentCard();
  auto* swipe = dynamic_cast<PlayingSwipeCard*>(card->Swipe());
  ASSERT_NE(swipe, nullptr);
  EXPECT_LT(card->MyRect()->anchoredPosition().x, 0) << "it starts to the left";
  // The tilt may go either way, so its size is compared.
  EXPECT_LE(std::abs(swipe->StartTilt()), PlayingSwipeCard::kMaxTilt);
  world.StepFor(600);
  EXPECT_FLOAT_EQ(card->MyRect()->anchoredPosition().x, 0);
  auto* faces = card->GetComponent<CardFaceSwapper>();
  ASSERT_NE(faces, nullptr);
  EXPECT_TRUE(faces->frontRoot->activeSelf());
  // Half a turn about the vertical axis faces the card away; the faces are checked after the next
  // step.
  card->MyRect()->SetLocalEulerAngles({0, 180, 0});
  world.Step();
  EXPECT_FALSE(faces->frontRoot->activeSelf());
  EXPECT_TRUE(faces->backRoot->activeSelf());
}

}  // namespace
}  // namespace tovak::game
