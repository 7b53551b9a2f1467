/*
 * Checks the rect helpers by their results on a small hierarchy of plain rects, then on a live
 * recycling list. The rect tests each build a fresh Panel, apply one or more operations and read
 * the corners back in the parent's space or in world space. The list test goes through the real
 * binding code, so its expectations also depend on which rows the list has bound.
 */
#include "game/shell/scrollviews/recycling_scroll_rect_extensions.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/ui/ui_test_util.h"
#include "game/shell/scrollviews/recycling_list_test_util.h"

namespace tovak::game {
namespace {

using engine::Vector2;
using engine::testing::Element;
using X = RectTransformExtensions;

// The parent's lower-left corner is at (100, 100) on the canvas, so world values are local ones
// plus 100. The rect spans (50, 40) to (150, 100) in its parent.
struct Panel {
  engine::testing::UiScene ui{1000, 1000};
  engine::RectTransform* parent = Element(ui.world, "Parent", ui.root->gameObject(), {100, 100, 400, 300});
  engine::RectTransform* rect = Element(ui.world, "Rect", parent->gameObject(), {50, 40, 100, 60});
};

TEST(RectTransformExtensionsTest, ResizingGrowsAboutThePivot) {
  struct Case {
    Vector2 pivot;
    Vector2 size;
    Vector2 lowerLeft, upperRight;
  };
  // The pivot point must stay put: with pivot (1, 1) the corner (150, 100) is fixed, so a size of
  // 200 x 100 puts the lower left at (-50, 0).
  const Case cases[] = {
      {{0, 0}, {200, 60}, {50, 40}, {250, 100}},
      {{1, 1}, {200, 100}, {-50, 0}, {150, 100}},
      {{0.5f, 0.5f}, {120, 80}, {40, 30}, {160, 110}},
  };
  for (const Case& c : cases) {
    Panel p;
    X::SetPivot(*p.rect, c.pivot);  // keeps the rect where it is
    ASSERT_EQ(X::LowerLeftCorner(*p.rect), (Vector2{50, 40}));
    X::SetSizeDelta(*p.rect, c.size);
    EXPECT_EQ(X::GetSize(*p.rect), c.size);
    EXPECT_EQ(X::LowerLeftCorner(*p.rect), c.lowerLeft) << c.pivot.x;
    EXPECT_EQ(X::UpperRightCorner(*p.rect), c.upperRight) << c.pivot.x;
  }
  Panel p;
  X::SetWidth(*p.rect, 30);
  X::SetHeight(*p.rect, 20);
  EXPECT_FLOAT_EQ(X::Width(*p.rect), 30);
  EXPECT_FLOAT_EQ(X::GetHeight(*p.rect), 20);
  EXPECT_FLOAT_EQ(X::LeftEdgeX(*p.rect), 50);
  EXPECT_FLOAT_EQ(X::LowerEdgeY(*p.rect, true), 140);  // the parent sits at (100, 100) on the canvas
}

TEST(RectTransformExtensionsTest, CornersAndPresetsPlaceTheRectInItsParent) {
  Panel p;
  X::SetRightTopPosition(*p.rect, {400, 300});
  EXPECT_EQ(X::UpperRightCorner(*p.rect), (Vector2{400, 300}));
  X::SetLeftBottomPosition(*p.rect, {0, 0});
  EXPECT_EQ(X::LowerLeftCorner(*p.rect), (Vector2{0, 0}));

  // The rect's centre onto the parent's centre, then its upper-right corner onto the parent's.
  X::ApplyAnchorPreset(*p.rect, engine::TextAnchor::MiddleCenter, true, true);
  // Parent centre in world space: 100 + 400 / 2 = 300 and 100 + 300 / 2 = 250.
  EXPECT_EQ(X::Center(*p.rect, true), (Vector2{300, 250}));
  X::PositionRelativeToParent(*p.rect, engine::TextAnchor::UpperRight);
  EXPECT_EQ(X::UpperRightCorner(*p.rect, true), (Vector2{500, 400}));
  EXPECT_EQ(X::GetSize(*p.rect), (Vector2{100, 60}));

  EXPECT_EQ(X::ToViewportCoords(engine::TextAnchor::LowerCenter), (Vector2{0.5f, 0}));
  EXPECT_EQ(X::GetGridLayodElementDefaultAnchor(), (Vector2{0, 1}));
}

TEST(RectTransformExtensionsTest, AnUnknownPresetAndAMissingParentFailWithTheirTexts) {
  Panel p;
  try {
    X::ToViewportCoords(static_cast<engine::TextAnchor>(42));
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Didn't account for 42");
  }
  // Detaching the rect leaves it without a parent rect, which is the condition the exception
  // reports.
  p.rect->gameObject()->SetParent(nullptr);
  try {
    X::PositionRelativeToParent(*p.rect, Vector2{0, 0});
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Rect needs to have a parent to be positioned relative to it.");
  }
}

// On a recycling list (rows 100 apart, 800 of them in view): which rows show, and scrolling one to the top.
TEST(RectTransformExtensionsTest, IsShowingAndScrollToItemOnAList) {
  testing::ListScene<> scene;
  scene.list->Setup(1000);
  EXPECT_TRUE(X::IsShowing(scene.scroll, scene.list->GetItem(0)));
  EXPECT_TRUE(X::IsShowing(scene.scroll, scene.list->GetItem(7)));
  // Row 9 spans 900 to 1000 below the top while the view ends at 800. It still has a row object,
  // because the list makes 800 / 100 + 2 = 10 rows. Widening the bottom by 200 moves the limit to
  // 1000.
  EXPECT_FALSE(X::IsShowing(scene.scroll, scene.list->GetItem(9))) << "below the viewport";
  EXPECT_TRUE(X::IsShowing(scene.scroll, scene.list->GetItem(9), 0, 200)) << "within the widened bottom";

  X::ScrollToItem(scene.scroll, scene.list->GetItem(5), 0, false);
  EXPECT_NEAR(scene.content->anchoredPosition().y, 500, 0.5f);
  // Row 5 is still bound after the first scroll, since the window then starts at it; 5 x 100 - 100
  // gives 400.
  X::ScrollToItem(scene.scroll, scene.list->GetItem(5), 100, false);
  EXPECT_NEAR(scene.content->anchoredPosition().y, 400, 0.5f) << "less the offset";
}

}  // namespace
}  // namespace tovak::game
