/*
 * Exercises the slot row on a full board frame in a simulated world. The tests call Setup on the
 * controller, then read colours, delays and positions back from the spawned slots; the entrance is
 * checked by stepping the world's clock. Expected bands, gradient points and peg midpoints are
 * worked out independently of the slots, and two tests run a second update to see that the same
 * slot objects are kept.
 */
#include "game/games/plinko/slot_controller.h"

#include <gtest/gtest.h>

#include "game/games/plinko/peg_board_utils.h"
#include "game/games/plinko/plinko_board_test_util.h"

namespace tovak::game {
namespace {

using namespace plinko_test;

class SlotControllerTest : public ::testing::Test {
 protected:
  void SetUp() override { BindBus(); }

  // Members are built in this order, so the world exists before the board and outlives it, and the
  // controller reference binds to a finished board.
  engine::testing::World world{kStepMs};
  PlinkoBoardFrame board = BuildPlinkoBoardFrame(nullptr);
  SlotController& controller = *board.slotController;
};

// Exact comparison works because the expected channels are copied from the palette or are values
// such as 0.5 that a float holds exactly.
bool SameColor(engine::Color a, engine::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST_F(SlotControllerTest, ColoursByThresholdBands) {
  // Thresholds in any order; a multiplier equal to a threshold belongs to the next band.
  controller.Setup(6, 100, 20, SlotModels({0.5f, 1.9f, 2, 50, 9.99f}), std::vector<float>{10, 2, 100});
  struct Case {
    size_t slot;
    size_t colour;
    bool blackText;
  };
  // Sorted, the thresholds are 2, 10, 100: 0.5 and 1.9 fall in band 0, 2 and 9.99 in band 1, and
  // 50 in band 2.
  for (const Case& c : {Case{0, 0, true}, Case{1, 0, true}, Case{2, 1, false}, Case{3, 2, false}, Case{4, 1, false}}) {
    Slot* slot = controller.SpawnedSlots()[c.slot];
    EXPECT_TRUE(SameColor(slot->Color(), controller.nonGradientColors[c.colour])) << c.slot;
    EXPECT_TRUE(SameColor(slot->TextColor(), c.blackText ? engine::Color::black() : engine::Color::white())) << c.slot;
  }
  // Another risk recolours the same slots.
  Slot* first = controller.SpawnedSlots()[0];
  // The first slot goes from band 0 to band 2, as 20 lies between 10 and 100.
  controller.UpdateMultipliersWith(SlotModels({20, 1, 1, 1, 1}), std::vector<float>{10, 2, 100});
  EXPECT_EQ(controller.SpawnedSlots()[0], first);
  EXPECT_TRUE(SameColor(first->Color(), controller.nonGradientColors[2]));
  EXPECT_FLOAT_EQ(first->Multiplier(), 20);
}

// Both 100 and 1000 give band 3, one past the three default colours, so the index is clamped to 2.
TEST_F(SlotControllerTest, AMultiplierAboveEveryThresholdTakesTheLastColour) {
  controller.Setup(3, 100, 20, SlotModels({100, 1000}), std::vector<float>{2, 10, 100});
  for (Slot* slot : controller.SpawnedSlots())
    EXPECT_TRUE(SameColor(slot->Color(), controller.nonGradientColors.back()));
}

TEST_F(SlotControllerTest, WithoutThresholdsTheGradientColoursTheRowEvenly) {
  controller.colors = {engine::Color{1, 0, 0, 1}, engine::Color{0, 0, 1, 1}};
  controller.Setup(4, 100, 20, SlotModels({1, 1, 1}), std::nullopt);
  const auto& slots = controller.SpawnedSlots();
  EXPECT_TRUE(SameColor(slots[0]->Color(), engine::Color{1, 0, 0, 1}));
  // Three slots over two stops sample the gradient at its start, middle and end, so the middle one
  // is an even mix.
  EXPECT_TRUE(SameColor(slots[1]->Color(), engine::Color{0.5f, 0, 0.5f, 1}));
  EXPECT_TRUE(SameColor(slots[2]->Color(), engine::Color{0, 0, 1, 1}));
  for (Slot* slot : slots) EXPECT_TRUE(SameColor(slot->TextColor(), engine::Color::white()));
}

TEST_F(SlotControllerTest, ANineSlotRowSitsBetweenTheLastRowsPegsAndEntersFromTheMiddle) {
  const int32_t rows = 8;
  const float h = kPlinkoBoardContainerSize.x / 9;
  // Ten pegs in the last row leave nine gaps, hence nine slots.
  controller.Setup(rows + 2, h, 22, SlotModels({9, 3, 1, 0.5f, 0.3f, 0.5f, 1, 3, 9}), std::nullopt);
  ASSERT_EQ(controller.SlotCount(), 9);
  EXPECT_FLOAT_EQ(controller.MyRect()->sizeDelta().x, 9 * h + 22);

  const engine::Vector2 spacing = PegBoardUtils::CalculateSpacing(3, rows, kPlinkoBoardContainerSize);
  const float delays[] = {0.4f, 0.3f, 0.2f, 0.1f, 0, 0.1f, 0.2f, 0.3f, 0.4f};
  for (int32_t i = 0; i < 9; ++i) {
    Slot* slot = controller.SpawnedSlots()[static_cast<size_t>(i)];
    EXPECT_EQ(slot->Index(), i);
    EXPECT_FLOAT_EQ(slot->AnimationDelay(), delays[i]) << i;
    // The expected centre of slot i is the midpoint of pegs i and i + 1 in the last row, whose
    // zero-based index is rows - 1.
    const float between = (PegBoardUtils::PegPosition(rows - 1, i, spacing, rows).x +
                           PegBoardUtils::PegPosition(rows - 1, i + 1, spacing, rows).x) / 2;
    EXPECT_NEAR(slot->transform()->position().x, board.boardContainer->position().x + between, 1e-3) << i;
  }

  // After 0.05 s only the centre slot's body has started to rise.
  world.StepFor(60);
  // The centre slot has no delay, while slot 0 still has most of its 0.4 s to wait and so holds
  // its starting height.
  EXPECT_GT(controller.SpawnedSlots()[4]->backgroundRect->anchoredPosition().y, -100);
  EXPECT_FLOAT_EQ(controller.SpawnedSlots()[0]->backgroundRect->anchoredPosition().y, -100);
  world.StepFor(1000);
  EXPECT_NEAR(controller.SpawnedSlots()[0]->backgroundRect->anchoredPosition().y, 0, 1e-3);
}

// The row shrinks from 17 slots to 9, so the first slot must be the same object and the surplus
// must be switched off.
TEST_F(SlotControllerTest, ASmallerBoardReusesThePooledSlots) {
  controller.Setup(18, 50, 14, SlotModels(std::vector<float>(17, 1)), std::nullopt);
  const Slot* first = controller.SpawnedSlots()[0];
  controller.Setup(10, 100, 22, SlotModels(std::vector<float>(9, 2)), std::nullopt);
  EXPECT_EQ(controller.SlotCount(), 9);
  EXPECT_EQ(controller.SpawnedSlots()[0], first);
  int active = 0;
  // Pooled slots stay children of the controller, so counting active children would reveal any
  // left over from the larger row.
  for (int i = 0; i < controller.gameObject()->childCount(); ++i) active += controller.gameObject()->GetChild(i)->activeSelf();
  EXPECT_EQ(active, 9);
}

}  // namespace
}  // namespace tovak::game
