#include "game/games/plinko/peg_board_utils.h"

#include <gtest/gtest.h>

namespace tovak::game {
namespace {

TEST(PegBoardUtilsTest, RowAndPegCounts) {
  struct Case {
    int32_t start, lastRowPegs, rows;
  };
  for (const Case& c : {Case{3, 10, 8}, Case{3, 14, 12}, Case{3, 18, 16}, Case{2, 2, 1}})
    EXPECT_EQ(PegBoardUtils::CalculateRowCountFromLastRowPegCount(c.start, c.lastRowPegs), c.rows) << c.lastRowPegs;

  // The pegs above a row; a 9-slot board (8 rows of 3 to 10 pegs) holds 52.
  EXPECT_EQ(PegBoardUtils::CalculatePegCount(3, 0), 0);
  EXPECT_EQ(PegBoardUtils::CalculatePegCount(3, 1), 3);
  EXPECT_EQ(PegBoardUtils::CalculatePegCount(3, 2), 7);
  EXPECT_EQ(PegBoardUtils::CalculatePegCount(3, 8), 52);
  EXPECT_EQ(PegBoardUtils::CalculatePegCount(3, 16), 168);
}

TEST(PegBoardUtilsTest, SpacingAndPositionsOfANineSlotBoard) {
  const engine::Vector2 spacing = PegBoardUtils::CalculateSpacing(3, 8, engine::Vector2{960, 700});
  EXPECT_FLOAT_EQ(spacing.x, 960.0f / 9);
  EXPECT_FLOAT_EQ(spacing.y, 700.0f / 7);

  // The top row is centred at the top, the last row at the bottom, one more peg per row.
  const engine::Vector2 top0 = PegBoardUtils::PegPosition(0, 0, spacing, 8);
  const engine::Vector2 top2 = PegBoardUtils::PegPosition(0, 2, spacing, 8);
  EXPECT_FLOAT_EQ(top0.x, -spacing.x);
  EXPECT_FLOAT_EQ(top2.x, spacing.x);
  EXPECT_FLOAT_EQ(top0.y, 350);
  const engine::Vector2 last0 = PegBoardUtils::PegPosition(7, 0, spacing, 8);
  const engine::Vector2 last9 = PegBoardUtils::PegPosition(7, 9, spacing, 8);
  EXPECT_FLOAT_EQ(last0.x, -4.5f * spacing.x);
  EXPECT_FLOAT_EQ(last9.x, 4.5f * spacing.x);
  EXPECT_FLOAT_EQ(last0.y, -350);
  // Between two pegs of a row sits the peg of the next row.
  EXPECT_FLOAT_EQ(PegBoardUtils::PegPosition(3, 2, spacing, 8).x,
                  (PegBoardUtils::PegPosition(2, 1, spacing, 8).x + PegBoardUtils::PegPosition(2, 2, spacing, 8).x) / 2);
}

}  // namespace
}  // namespace tovak::game
