/*
 * Checks the rect helpers against small scenes whose results can be worked out by hand. The
 * division test needs plain numbers alone; the others build elements in a 1000 x 1000 UiScene and
 * read back positions, cell sizes or scroll values. The scroll and visibility tests share the List
 * fixture and build it anew where one case could disturb the next. Animated calls are checked
 * after stepping the world past their duration.
 */
#include "game/shell/animations/rect_transform_utils.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "engine/ui/ui_test_util.h"

namespace tovak::game {
namespace {

using engine::Vector2;
using engine::Vector3;
using engine::testing::Element;

TEST(RectTransformUtilsTest, BestDivisionIsTheSquarestGridOfAtLeastTwoRows) {
  struct Case {
    int32_t items, rows, columns, padding;
  };
  // 12, 6, 9 and 8 divide exactly. 7, 13, 5 and 3 have no fitting divisor and take the rounded
  // root as rows: 13 has a root near 3.6, so 4 rows, 4 columns and 3 empty cells. 1 is raised to
  // the minimum of two rows.
  const Case cases[] = {{12, 3, 4, 0}, {6, 2, 3, 0}, {7, 3, 3, 2}, {13, 4, 4, 3}, {5, 2, 3, 1},
                        {1, 2, 1, 1},  {2, 2, 1, 0}, {9, 3, 3, 0}, {8, 2, 4, 0},  {3, 2, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items);
    // Padding starts at -1 so that an exact division that failed to write its 0 would show.
    int32_t rows = 0, columns = 0, padding = -1;
    RectTransformUtils::CalculateBestDivision(c.items, rows, columns, padding);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(columns, c.columns);
    EXPECT_EQ(padding, c.padding);
  }
  int32_t rows = 0, columns = 0, padding = 0;
  for (int32_t bad : {0, -3}) {
    // Caught by hand rather than with EXPECT_THROW, because the message is checked too.
    try {
      RectTransformUtils::CalculateBestDivision(bad, rows, columns, padding);
      ADD_FAILURE() << bad;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "itemCount must be positive");
    }
  }
}

TEST(RectTransformUtilsTest, FitCellsFillsTheContentAfterPaddingAndSpacing) {
  engine::testing::UiScene ui{1000, 1000};
  engine::RectTransform* content = Element(ui.world, "Content", ui.root->gameObject(), {0, 0, 400, 300});
  auto* grid = content->gameObject()->AddComponent<engine::GridLayoutGroup>();
  struct Case {
    int32_t rows, columns;
    bool square;
    Vector2 cell;
  };
  // Two by two in 400 x 300 gives cells of 200 x 150, and the smaller side makes the square 150.
  // Rows or columns below 1 must leave the (1, 1) set before each call.
  const Case cases[] = {
      {2, 2, true, {150, 150}}, {2, 2, false, {200, 150}}, {0, 2, false, {1, 1}}, {2, -1, true, {1, 1}}};
  for (const Case& c : cases) {
    grid->SetCellSize({1, 1});
    RectTransformUtils::FitCells(grid, content, c.rows, c.columns, c.square);
    EXPECT_EQ(grid->cellSize(), c.cell) << c.rows << " x " << c.columns;
  }
  grid->SetPadding({10, 30, 5, 15});
  grid->SetSpacing({20, 10});
  RectTransformUtils::FitCells(grid, content, 5);  // 2 x 3 with one empty cell
  EXPECT_EQ(grid->cellSize(), (Vector2{(400 - 40 - 40) / 3.0f, (300 - 20 - 10) / 2.0f}));
  // A count below 1 throws in the division step, unlike a bad row or column count, which is
  // ignored.
  EXPECT_THROW(RectTransformUtils::FitCells(grid, content, 0), std::invalid_argument);
}

TEST(RectTransformUtilsTest, CentredPositionsRoundTripAndFollowPivotAndAnchors) {
  engine::testing::UiScene ui{1000, 1000};
  engine::RectTransform* parent = Element(ui.world, "Parent", ui.root->gameObject(), {0, 0, 800, 600});
  engine::RectTransform* rect = Element(ui.world, "Rect", parent->gameObject(), {100, 50, 200, 100});
  // Pivot and anchors at the lower-left: the centre is half the size in, the parent's centre far away.
  EXPECT_EQ(RectTransformUtils::GetCenterOffset(rect), (Vector2{-100 - 400, -50 - 300}));
  RectTransformUtils::SetCenteredAnchoredPosition(rect, {10, 20});
  EXPECT_EQ(RectTransformUtils::GetCenteredAnchoredPosition(rect), (Vector2{10, 20}));
  const Vector3 center = RectTransformUtils::GetWorldCenter(rect);
  // The anchored position became (10, 20) minus the offset: (510, 370), and the centre half the size on.
  EXPECT_NEAR(center.x, 510 + 100, 1e-3f);
  EXPECT_NEAR(center.y, 370 + 50, 1e-3f);
  // The pivot is the lower-left corner, 100 left of the centre, so a centre at x 100 puts the
  // position at x 0.
  RectTransformUtils::SetWorldCenter(rect, {100, 100, 0});
  EXPECT_NEAR(RectTransformUtils::GetWorldCenter(rect).x, 100, 1e-3f);
  EXPECT_NEAR(rect->position().x, 0, 1e-3f);
  EXPECT_EQ(RectTransformUtils::GetRootTransform(rect), ui.root);
}

TEST(RectTransformUtilsTest, ClampingKeepsTheRectsShareOfItsWidthOnScreen) {
  engine::testing::UiScene ui{1000, 1000};
  engine::RectTransform* popup = Element(ui.world, "Popup", ui.root->gameObject(), {0, 0, 200, 100});
  popup->SetPivot({0.5f, 0.5f});
  // At this scale the popup spans 600, yet the expected margin is 100, half of its unscaled width
  // of 200.
  popup->SetLocalScale({3, 3, 1});
  struct Case {
    Vector3 start;
    float factor, x;
  };
  // With factor 1 the point stays within 100 and 900; with factor 0 it may reach the screen edges,
  // so -20 becomes 0 and 1200 becomes 1000.
  const Case cases[] = {
      {{50, 10, 4}, 1, 100}, {{950, 10, 4}, 1, 900},   {{500, 10, 4}, 1, 500},
      {{-20, 10, 4}, 0, 0},  {{1200, 10, 4}, 0, 1000}, {{50, 10, 4}, 0, 50},
  };
  for (const Case& c : cases) {
    const Vector3 at = RectTransformUtils::ClampWorldPositionToScreenHorizontal(c.start, popup, c.factor);
    EXPECT_NEAR(at.x, c.x, 1e-3f) << c.start.x << " factor " << c.factor;
    EXPECT_EQ(at.y, 10);
    EXPECT_EQ(at.z, 4);
  }
  // The clamp moved and rescaled the popup to measure it, so both must be back.
  EXPECT_EQ(popup->localScale(), (Vector3{3, 3, 1}));
  EXPECT_NEAR(popup->anchoredPosition().x, 0, 1e-3f);
}

// A vertical list: a 1000-high viewport over content 2000 high anchored at its top.
struct List {
  // Holds the world in which the elements below live, so their pointers must not outlive this
  // List.
  engine::testing::UiScene ui{1000, 1000};
  engine::ScrollRect* view = nullptr;
  engine::RectTransform* content = nullptr;
  engine::RectTransform* item = nullptr;

  List() {
    engine::RectTransform* viewport = Element(ui.world, "View", ui.root->gameObject(), {0, 0, 1000, 1000});
    content = Element(ui.world, "Content", viewport->gameObject(), {0, 0, 1000, 2000});
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 2000});
    content->SetAnchoredPosition({0, 0});
    item = Element(ui.world, "Item", content->gameObject(), {0, 0, 1000, 100});
    item->SetAnchorMin({0, 1});
    item->SetAnchorMax({0, 1});
    item->SetPivot({0, 1});
    // Counted down from the content's top: the item covers 600 to 700 of the 2000, leaving 1000 of
    // overflow to scroll through.
    item->SetAnchoredPosition({0, -600});
    view = viewport->gameObject()->AddComponent<engine::ScrollRect>();
    view->content = content;
    view->horizontal = false;
    // Inertia and elastic rebound would let the scroll view move the content on its own.
    view->inertia = false;
    view->movementType = engine::ScrollRect::MovementType::Clamped;
    ui.world.Step();
  }
};

TEST(RectTransformUtilsTest, ScrollToItemBringsTheItemToTheViewportsStart) {
  struct Case {
    float offset;
    bool reverse;
    float normalized;
  };
  // In order: 1 - 600/1000 = 0.4; 1 - (600 - 200)/1000 = 0.6; reversed, 600 + 100 - 1000 = -300
  // gives 1.3, clamped to 1; reversed with offset 800, 500/1000 gives 0.5.
  const Case cases[] = {{0, false, 0.4f}, {200, false, 0.6f}, {0, true, 1.0f}, {800, true, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << (c.reverse ? " reversed" : ""));
    List list;
    // Starts at the bottom, a value that none of the cases expects, so a call that did nothing
    // would fail.
    list.view->SetVerticalNormalizedPosition(0);
    RectTransformUtils::ScrollToItem(list.view, list.item, c.offset, false, 0.5f, c.reverse);
    EXPECT_NEAR(list.view->verticalNormalizedPosition(), c.normalized, 1e-4f);
  }
  List list;
  engine::Tween tween = RectTransformUtils::ScrollToItem(list.view, list.item);
  // Steps 50 ms past the default duration of half a second.
  list.ui.world.StepFor(550);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_NEAR(list.view->verticalNormalizedPosition(), 0.4f, 1e-4f);
}

TEST(RectTransformUtilsTest, AContentThatFitsItsViewportIsNotScrolled) {
  List list;
  // Both anchors sit at the parent's top, so the size delta is the height itself: 1000 in a
  // viewport of 1000 leaves no overflow.
  list.content->SetSizeDelta({0, 1000});
  list.ui.world.Step();
  EXPECT_FALSE(RectTransformUtils::ScrollToItem(list.view, list.item, 0, true).IsValid());
  EXPECT_EQ(list.content->anchoredPosition().y, 0);
}

TEST(RectTransformUtilsTest, IsShowingComparesEdgesWithTheViewportsOffsets) {
  List list;
  // The item spans y 300..400 in the world and x 0..1000.
  struct Case {
    float itemY, top, bottom;
    bool vertical;
  };
  // At -1000 the item's top edge touches the viewport's bottom, which does not count until the
  // bottom edge moves out by 1. At 100 its bottom edge touches the viewport's top, and a top
  // offset of 101 brings it in.
  const Case cases[] = {
      {-600, 0, 0, true}, {-1000, 0, 0, false}, {-1000, 0, 1, true}, {100, 0, 0, false}, {100, 101, 0, true}};
  for (const Case& c : cases) {
    list.item->SetAnchoredPosition({0, c.itemY});
    const auto [horizontally, vertically] = RectTransformUtils::IsShowing(list.view, list.item, c.top, c.bottom);
    EXPECT_TRUE(horizontally);
    EXPECT_EQ(vertically, c.vertical) << c.itemY << " top " << c.top << " bottom " << c.bottom;
  }
  list.item->SetAnchoredPosition({0, -600});
  // A left offset of 1000 moves the left edge to x 1000, where the item ends, so the two no longer
  // overlap.
  EXPECT_FALSE(RectTransformUtils::IsShowing(list.view, list.item, 0, 0, 1000).first);
}

TEST(RectTransformUtilsTest, PastingCopiesTheSevenValuesAtOnceOrOverTime) {
  engine::testing::UiScene ui{1000, 1000};
  engine::RectTransform* from = Element(ui.world, "From", ui.root->gameObject(), {30, 40, 50, 60});
  // The layout differs from that of a fresh element in all seven values, so a forgotten copy shows
  // up.
  from->SetAnchorMin({0.1f, 0.2f});
  from->SetAnchorMax({0.3f, 0.4f});
  from->SetPivot({0.25f, 0.75f});
  from->SetLocalEulerAngles({0, 0, 30});
  from->SetLocalScale({2, 3, 1});
  auto expectSame = [&](const engine::RectTransform* r) {
    for (auto [a, b] : {std::pair{r->anchorMin(), from->anchorMin()}, std::pair{r->anchorMax(), from->anchorMax()},
                        std::pair{r->pivot(), from->pivot()}, std::pair{r->sizeDelta(), from->sizeDelta()},
                        std::pair{r->anchoredPosition(), from->anchoredPosition()}}) {
      EXPECT_NEAR(a.x, b.x, 1e-4f);
      EXPECT_NEAR(a.y, b.y, 1e-4f);
    }
    EXPECT_NEAR(r->localEulerAngles().z, 30, 1e-3f);
    EXPECT_NEAR(r->localScale().y, 3, 1e-4f);
  };
  engine::RectTransform* now = Element(ui.world, "Now", ui.root->gameObject(), {0, 0, 10, 10});
  RectTransformUtils::PasteValuesFrom(now, from);
  expectSame(now);

  engine::RectTransform* later = Element(ui.world, "Later", ui.root->gameObject(), {0, 0, 10, 10});
  engine::Sequence sequence = RectTransformUtils::PasteValuesFrom(later, from, 0.5f);
  ui.world.StepFor(250);
  // Halfway through, the width must lie strictly between its ends, which rules out both a jump and
  // a standstill.
  EXPECT_GT(later->sizeDelta().x, 10);
  EXPECT_LT(later->sizeDelta().x, 50);
  ui.world.StepFor(300);
  EXPECT_FALSE(sequence.IsActive());
  expectSame(later);
}

}  // namespace
}  // namespace tovak::game
