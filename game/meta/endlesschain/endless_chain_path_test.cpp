/*
 * Checks the path geometry against coordinates worked out by hand, from slot placement through
 * arrows to a walk between two slots. Layout supplies the shared container and ExpectSlots
 * compares lists within a small tolerance. The arrow test feeds ItemPositions output into
 * ArrowPositions, so a change in slot order can show up there too, while the walk uses plain
 * numbered points that depend on no layout.
 */
#include "game/meta/endlesschain/endless_chain_path.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/testing/log_capture.h"

namespace tovak::game {
namespace {

using engine::Vector2;
using engine::Vector3;

// A 900 x 600 container, 200 x 100 items 50 apart and rows 40 apart: three to a row.
EndlessChainPathLayout Layout(int32_t count, PathFormation formation) {
  EndlessChainPathLayout layout;
  layout.containerSize = {900, 600};
  layout.itemSize = {200, 100};
  layout.spacing = {50, 40};
  layout.count = count;
  layout.formation = formation;
  return layout;
}

void ExpectSlots(const std::vector<Vector2>& actual, const std::vector<Vector2>& expected) {
  // The size check has to end the helper, because the loop indexes actual by the size of expected.
  // ASSERT leaves just this function, so the calling test carries on.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3) << "slot " << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, 1e-3) << "slot " << i;
  }
}

TEST(EndlessChainPathTest, FiveSlotsSnakeUpwardInRowsOfThreeWithTheUpperRowCentred) {
  // The two rows (240 high) sit centred in 600: their centres at -70 and 70. The upper row of two is
  // centred across the width.
  const std::vector<Vector2> bottom{{-250, -70}, {0, -70}, {250, -70}};
  for (PathFormation snake : {PathFormation::SFormation, PathFormation::ZFormation}) {
    std::vector<Vector2> expected = bottom;
    // The upper row is walked right to left, so 125 comes before -125; the straight case below has
    // the same points in the opposite order.
    expected.insert(expected.end(), {{125, 70}, {-125, 70}});
    ExpectSlots(EndlessChainPath::ItemPositions(Layout(5, snake)), expected);
  }
  std::vector<Vector2> straight = bottom;
  straight.insert(straight.end(), {{-125, 70}, {125, 70}});
  ExpectSlots(EndlessChainPath::ItemPositions(Layout(5, PathFormation::Straight)), straight);
}

TEST(EndlessChainPathTest, PaddingNarrowsTheRowsAndATooNarrowContainerStillHoldsOneSlotARow) {
  EndlessChainPathLayout padded = Layout(3, PathFormation::SFormation);
  // The row is 700 wide in 800, an offset of 50, so the first x is 100 - 450 + 50 + 100 = -200.
  // Vertically, 200 - 300 + 150 + 50 = 100.
  padded.padding = {100, 0, 0, 200};  // left, right, top, bottom
  // 800 wide after the padding still takes three; the row is centred in what is left, 400 high above
  // the bottom padding.
  ExpectSlots(EndlessChainPath::ItemPositions(padded), {{-200, 100}, {50, 100}, {300, 100}});

  EndlessChainPathLayout narrow = Layout(3, PathFormation::SFormation);
  // (150 + 50) / 250 floors to 0 and is raised to one slot a row. The row offset is held at 0, so
  // x is -75 + 100 = 25.
  narrow.containerSize = {150, 600};
  // Wider than the container, the slots start at its left edge.
  ExpectSlots(EndlessChainPath::ItemPositions(narrow), {{25, -140}, {25, 0}, {25, 140}});

  EXPECT_TRUE(EndlessChainPath::ItemPositions(Layout(0, PathFormation::SFormation)).empty());
}

TEST(EndlessChainPathTest, ArrowsSitBetweenNeighboursPointingAlongThePath) {
  const std::vector<Vector3> arrows = EndlessChainPath::ArrowPositions(EndlessChainPath::ItemPositions(Layout(5, PathFormation::SFormation)));
  ASSERT_EQ(arrows.size(), 4u);
  EXPECT_NEAR(arrows[0].x, -125, 1e-3);
  EXPECT_NEAR(arrows[0].y, -70, 1e-3);
  EXPECT_NEAR(arrows[0].z, 0, 1e-3) << "along a left-to-right row";
  EXPECT_NEAR(arrows[3].z, 180, 1e-3) << "along a right-to-left row";

  EndlessChainPathLayout stacked = Layout(2, PathFormation::SFormation);
  // At this width a row holds one slot, so both slots share an x and the arrow points straight up.
  stacked.containerSize = {150, 600};
  const std::vector<Vector3> up = EndlessChainPath::ArrowPositions(EndlessChainPath::ItemPositions(stacked));
  ASSERT_EQ(up.size(), 1u);
  EXPECT_NEAR(up[0].z, 90, 1e-3) << "from one row to the row above";

  EXPECT_TRUE(EndlessChainPath::ArrowPositions({{0, 0}}).empty());
}

TEST(EndlessChainPathTest, APathRunsSlotBySlotTowardsItsTargetWithBothEndsClamped) {
  std::vector<Vector2> slots;
  for (int i = 0; i < 7; ++i) slots.emplace_back(static_cast<float>(i), 0);
  struct Case {
    int32_t start, target;
    std::vector<float> xs;
  };
  // The cases run backwards, forwards, on the spot, and with both ends outside the seven slots,
  // where -2 becomes 0 and 20 becomes 6. Exact comparison works because the coordinates are copied
  // without arithmetic.
  for (const Case& c : std::vector<Case>{{5, 2, {5, 4, 3, 2}}, {1, 3, {1, 2, 3}}, {4, 4, {4}}, {-2, 20, {0, 1, 2, 3, 4, 5, 6}}}) {
    std::vector<float> xs;
    for (Vector2 p : EndlessChainPath::CreatePathToPosition(slots, c.start, c.target)) xs.push_back(p.x);
    EXPECT_EQ(xs, c.xs) << c.start << " -> " << c.target;
  }

  // The capture must exist before the call whose error it has to see.
  engine::testing::LogCapture logs;
  EXPECT_TRUE(EndlessChainPath::CreatePathToPosition({}, 0, 3).empty());
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "Item positions list is null or empty"));
}

}  // namespace
}  // namespace tovak::game
