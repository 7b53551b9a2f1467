// One scratch card on its own: the prize's rounding, labels from the bet, a win finished by its prize
// cells alone, a padding cell ignored, one completion however many finishes are asked for, the hand's
// zig-zag, and the automatic scratch uncovering a losing card to its end through the surface's own drag
// input.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/ui/ui_test_util.h"
#include "game/foundation/events/event_bus.h"
#include "game/games/scratch/scratch_events.h"
#include "game/games/scratch/scratch_menu_layout.h"

namespace tovak::game {
namespace {

class ScratchCardTest : public ::testing::Test {
 protected:
  ScratchCardTest() {
    RegisterScratchEvents();
    engine::RectTransform* table = engine::testing::Element(ui.world, "Table", ui.root->gameObject(), {0, 0, 1080, 1920});
    card = engine::Instantiate(ScratchCardPrefab(), table->gameObject());
    completions = EventBus::Instance().Get<ScratchCardCompletedEvent>().Subscribe(
        [this](const ScratchCardCompletedEvent& e) { completed.push_back(e); });
    ui.world.Step();
  }

  void Reveal(int32_t index) { card->itemTracker->OnCellRevealed.Invoke({0, 0}, index, 1.0f); }

  engine::testing::UiScene ui{1080, 1920};
  TovakScratchCard* card = nullptr;
  engine::Subscription completions;
  std::vector<ScratchCardCompletedEvent> completed;
};

TEST_F(ScratchCardTest, AWinFinishesOnceItsPrizeCellsAreUncoveredAndPaysFromTheCardsBet) {
  card->Setup({1, 5, 10}, {2, 5, 7, 5, 2, 7, 5, 9, 9}, 100);
  ui.world.Step();
  std::vector<std::string> labels;
  for (ScratchItem* item : card->Items()) labels.push_back(item->label->text);
  EXPECT_EQ(labels, (std::vector<std::string>{"200", "500", "700", "500", "200", "700", "500", "900", "900"}));
  ASSERT_EQ(card->WinnerItems().size(), 3u);
  EXPECT_EQ(card->Reward().Value(), 500);
  EXPECT_EQ(card->AdReward().Value(), 1000);

  Reveal(1);
  Reveal(3);
  Reveal(9);  // a padding cell of the layout
  Reveal(1);  // again
  EXPECT_EQ(card->RevealedItems().size(), 2u);
  EXPECT_FALSE(card->IsFinalizing());
  Reveal(6);
  EXPECT_TRUE(card->IsFinalizing()) << "the other six cells are still covered";
  ui.world.StepFor(3000);
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_TRUE(completed[0].IsWin);
  EXPECT_TRUE(completed[0].ProgressedAny);
  EXPECT_EQ(completed[0].Reward.Value(), 500);
  EXPECT_EQ(completed[0].AdReward.Value(), 1000);
  EXPECT_FALSE(card->gameObject()->activeSelf()) << "slid off the table";
}

TEST_F(ScratchCardTest, ACellRevealedDuringADiscardGivesOneCompletionWithoutProgress) {
  card->Setup({1, 2.5f, 0}, {2.5f, 2.5f, 1, 1, 3, 3, 2.5f, 4, 4}, 3);
  EXPECT_EQ(card->Items()[0]->label->text, "7") << "2.5 x 3 as a 32-bit float, truncated";
  card->Discard();
  for (int32_t i = 0; i < 9; ++i) Reveal(i);
  ui.world.StepFor(3000);
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_FALSE(completed[0].IsWin);
  EXPECT_FALSE(completed[0].ProgressedAny);
  EXPECT_EQ(completed[0].Reward.Value(), 7);
}

// A prize in gems: the multiplier times the bet multiplied as 32-bit floats, then truncated toward zero.
TEST(ScratchPrizeGemsTest, MultipliesInFloatAndTruncates) {
  struct Case {
    float multiplier;
    int64_t bet;
    int64_t gems;
  };
  const Case cases[] = {
      {5, 100, 500},    {10, 100, 1000},  // a win and its rewarded alternative
      {2.5f, 3, 7},                       // 7.5, truncated
      {0.29f, 100, 29},                   // 28.99999... in double, exactly 29 in float
      {2.3f, 10, 23},   {0, 100, 0},      {-1, 100, 0},  // a losing prize pays nothing
      {500, 1000, 500000},
      {1e30f, 1000, static_cast<int64_t>(9.2e18f)},  // held inside the 64-bit range
  };
  for (const Case& c : cases)
    EXPECT_EQ(TovakScratchCard::PrizeGems(c.multiplier, c.bet), c.gems) << c.multiplier << " x " << c.bet;
}

TEST_F(ScratchCardTest, TheHandZigZagsFromTheTopLeftToTheBottom) {
  EXPECT_TRUE(TovakScratchCard::EdgePositions(1, 200, 300).empty());
  const std::vector<engine::Vector2> points = TovakScratchCard::EdgePositions(4, 200, 300);
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points[0], (engine::Vector2{-100, 150}));
  EXPECT_EQ(points[1], (engine::Vector2{100, 50}));
  EXPECT_EQ(points[2], (engine::Vector2{-100, -50}));
  EXPECT_EQ(points[3], (engine::Vector2{100, -150}));
}

TEST_F(ScratchCardTest, TheAutomaticScratchUncoversALosingCardToItsEndAsAFingerWould) {
  card->Setup({1, 0, 0}, {1, 1, 3, 3, 4, 4, 6, 6, 8}, 10);
  card->ScratchMask()->SetInputEnabled(true);
  auto scratch = card->ScratchAsync();
  ASSERT_TRUE(ui.world.StepUntil([&] { return scratch.IsCompleted(); }, 2000));
  EXPECT_GT(card->ScratchMask()->StampCount(), 50);
  ui.world.StepFor(1500);
  ASSERT_EQ(completed.size(), 1u) << card->RevealedItems().size() << " of 9 cells uncovered";
  EXPECT_FALSE(completed[0].IsWin);
  EXPECT_TRUE(completed[0].ProgressedAny);
  EXPECT_EQ(completed[0].Reward.Value(), 0);
}

TEST_F(ScratchCardTest, WithItsInputOffTheAutomaticScratchUncoversNothing) {
  card->Setup({1, 0, 0}, {1, 1, 3, 3, 4, 4, 6, 6, 8}, 10);
  card->ScratchMask()->SetInputEnabled(false);
  auto scratch = card->ScratchAsync();
  ASSERT_TRUE(ui.world.StepUntil([&] { return scratch.IsCompleted(); }, 2000));
  EXPECT_EQ(card->ScratchMask()->GetRevealProgress(), 0);
  EXPECT_TRUE(completed.empty());
}

}  // namespace
}  // namespace tovak::game
