/*
 * Runs the layout groups and the content size fitter on small scenes and compares the resulting
 * rects with numbers worked out by hand. Each test builds its objects under the root of its own
 * UiScene and sets up the components; the layout then happens in ui.world.Step(), so expectations
 * follow a Step, except where a forced rebuild is tested. Rects are measured from the parent's
 * lower-left corner with y upwards, while the groups fill from the upper left unless told
 * otherwise, so the top row has the largest y.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/content_size_fitter.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_test_scene.h"

namespace tovak::engine {
namespace {

using testing::Element;
using testing::UiScene;

// The rect of an element in its parent's rect space, from the parent's lower-left corner.
Rect PlaceInParent(const RectTransform& r) {
  // The element's parent has to be a RectTransform, since its rect gives the origin.
  const auto* parent = dynamic_cast<const RectTransform*>(r.parent());
  const Vector2 origin = parent->rect().min();
  // rect().min() is relative to the element's own origin, so adding localPosition brings the
  // corner into the parent's space. Rotation and scale are not counted.
  const Vector2 low = Vector2(r.localPosition()) + r.rect().min() - origin;
  return {low.x, low.y, r.rect().width, r.rect().height};
}

// The default size shows up in expectations where a group leaves an axis to the child, as the
// height of 30 in the horizontal test.
RectTransform* Child(UiScene& ui, RectTransform* parent, const std::string& name, Vector2 size = {30, 30}) {
  return Element(ui.world, name, parent->gameObject(), {0, 0, size.x, size.y});
}

// Callers pass -1 for the axis the test does not size.
LayoutElement* Preferred(RectTransform* r, float width, float height) {
  auto* e = r->gameObject()->AddComponent<LayoutElement>();
  e->SetPreferredWidth(width);
  e->SetPreferredHeight(height);
  return e;
}

TEST(LayoutTest, AVerticalGroupStacksRowsFromTheTop) {
  UiScene ui;
  RectTransform* list = Element(ui.world, "List", ui.root->gameObject(), {0, 0, 300, 1000});
  auto* group = list->gameObject()->AddComponent<VerticalLayoutGroup>();
  // In the order left, right, top, bottom.
  group->SetPadding({5, 5, 10, 0});
  group->SetSpacing(4);
  // Otherwise the rows would share the height left over in the 1000 unit list instead of staying
  // at 100.
  group->SetChildForceExpandHeight(false);
  std::vector<RectTransform*> rows;
  for (int i = 0; i < 3; ++i) Preferred(rows.emplace_back(Child(ui, list, "Row" + std::to_string(i))), -1, 100);
  ui.world.Step();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // The width is 300 less 5 of padding on either side. Each row starts 104 (100 high, 4 apart)
    // below the one before, so the lower edges are at 890, 786 and 682.
    EXPECT_EQ(PlaceInParent(*rows[static_cast<size_t>(i)]), (Rect{5, 1000 - 10 - 104.0f * i - 100, 290, 100}));
  }
  // Spacing counts only between rows and the bottom padding is 0, which gives 318.
  EXPECT_EQ(group->preferredHeight(), 10 + 3 * 100 + 2 * 4);

  // A row taken out of the layout, one deactivated and one added: found at the next update.
  rows[0]->gameObject()->GetComponent<LayoutElement>()->SetIgnoreLayout(true);
  rows[1]->gameObject()->SetActive(false);
  Preferred(Child(ui, list, "Row3"), -1, 50);
  ui.world.Step();
  EXPECT_EQ(PlaceInParent(*rows[2]), (Rect{5, 890, 290, 100}));
  // Ignored and inactive children keep their place in the hierarchy, so Row3 is still child 3. Its
  // lower edge is 890 - 4 - 50 = 836.
  EXPECT_EQ(PlaceInParent(*list->GetChild(3)->gameObject()->GetComponent<RectTransform>()), (Rect{5, 836, 290, 50}));
}

TEST(LayoutTest, AHorizontalGroupSharesSurplusByFlexibilityOrAligns) {
  UiScene ui;
  RectTransform* bar = Element(ui.world, "Bar", ui.root->gameObject(), {0, 0, 410, 100});
  auto* group = bar->gameObject()->AddComponent<HorizontalLayoutGroup>();
  group->SetSpacing(10);
  group->SetChildControlHeight(false);
  std::vector<RectTransform*> items;
  for (int i = 0; i < 3; ++i) Preferred(items.emplace_back(Child(ui, bar, "Item" + std::to_string(i))), 50, -1);
  ui.world.Step();
  // 410 - (3 x 50 + 2 x 10) = 240 left over, 80 to each flexible child; heights stay 30, at the top.
  EXPECT_EQ(PlaceInParent(*items[0]), (Rect{0, 70, 130, 30}));
  EXPECT_EQ(PlaceInParent(*items[1]), (Rect{140, 70, 130, 30}));
  EXPECT_EQ(PlaceInParent(*items[2]), (Rect{280, 70, 130, 30}));

  group->SetChildForceExpandWidth(false);
  group->SetChildForceExpandHeight(false);
  group->SetChildAlignment(TextAnchor::MiddleCenter);
  ui.world.Step();
  // Without expansion the content is 170 wide. Half of the 240 left over goes before it, so the
  // items start at 120, 180 and 240; vertically (100 - 30) / 2 = 35.
  EXPECT_EQ(PlaceInParent(*items[0]), (Rect{120, 35, 50, 30}));
  EXPECT_EQ(PlaceInParent(*items[2]), (Rect{240, 35, 50, 30}));

  group->SetReverseArrangement(true);
  ui.world.Step();
  // The slots stay where they were and the items swap ends. The middle item would not move either
  // way, so only the outer two tell the orders apart.
  EXPECT_EQ(PlaceInParent(*items[0]), (Rect{240, 35, 50, 30}));
  EXPECT_EQ(PlaceInParent(*items[2]), (Rect{120, 35, 50, 30}));
}

TEST(LayoutTest, AGridFillsRowsFromItsStartCorner) {
  struct Case {
    const char* name;
    GridLayoutGroup::Constraint constraint;
    GridLayoutGroup::Corner corner;
    GridLayoutGroup::Axis axis;
    Vector2 seventh;  // lower-left corner of the seventh cell in the grid's rect
    float height;     // the grid's preferred height
  };
  using G = GridLayoutGroup;
  // A 330 x 400 grid of 100 x 50 cells, 10 x 5 apart: three fit across (3 x 110 - 10 = 320).
  const Case cases[] = {
      {"flexible", G::Constraint::Flexible, G::Corner::UpperLeft, G::Axis::Horizontal, {0, 240}, 160},
      {"two columns", G::Constraint::FixedColumnCount, G::Corner::UpperLeft, G::Axis::Horizontal, {0, 185}, 215},
      {"from the upper right", G::Constraint::Flexible, G::Corner::UpperRight, G::Axis::Horizontal, {220, 240}, 160},
      {"from the lower left", G::Constraint::Flexible, G::Corner::LowerLeft, G::Axis::Horizontal, {0, 350}, 160},
      {"two rows, columns first", G::Constraint::FixedRowCount, G::Corner::UpperLeft, G::Axis::Vertical, {330, 350}, 105},
  };
  // With three columns the seventh cell opens the third row, at y = 400 - 2 x 55 - 50 = 240. From
  // the upper right it sits at x = 220, not 230, because the 320 wide block itself stays aligned
  // to the left. With two rows filled column by column it opens the fourth column, at x = 3 x 110
  // = 330, past the grid's right edge.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiScene ui;
    RectTransform* box = Element(ui.world, "Grid", ui.root->gameObject(), {0, 0, 330, 400});
    auto* grid = box->gameObject()->AddComponent<GridLayoutGroup>();
    grid->SetCellSize({100, 50});
    grid->SetSpacing({10, 5});
    grid->SetConstraint(c.constraint);
    grid->SetStartCorner(c.corner);
    grid->SetStartAxis(c.axis);
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 7; ++i) cells.push_back(Child(ui, box, "Cell" + std::to_string(i)));
    ui.world.Step();
    EXPECT_EQ(PlaceInParent(*cells[6]), (Rect{c.seventh.x, c.seventh.y, 100, 50}));
    EXPECT_EQ(grid->preferredHeight(), c.height);
  }
}

TEST(LayoutTest, AFitterSizesToItsTextOrGroupAndFollowsChanges) {
  UiScene ui;
  RectTransform* label = Element(ui.world, "Label", ui.root->gameObject(), {0, 0, 10, 10});
  auto* text = label->gameObject()->AddComponent<Text>();
  text->fontSize = 20;
  // The label starts only 10 wide; without wrapping that width does not break the line.
  text->enableWordWrapping = false;
  text->text = "ab cd";
  auto* fitter = label->gameObject()->AddComponent<ContentSizeFitter>();
  fitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
  fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  ui.world.Step();
  EXPECT_EQ(label->rect().size(), Vector2(45, 24));
  text->text = "ab cd\nef";
  // No SetDirty() follows the new text, so this Step has to find the change itself. The first line
  // is still the widest, so only the height grows, by another 24.
  ui.world.Step();
  EXPECT_EQ(label->rect().size(), Vector2(45, 48));

  // A column of two such labels grows with them.
  RectTransform* column = Element(ui.world, "Column", ui.root->gameObject(), {0, 0, 200, 10});
  auto* group = column->gameObject()->AddComponent<VerticalLayoutGroup>();
  group->SetSpacing(6);
  column->gameObject()->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  for (const char* line : {"one", "two\nlines"}) {
    auto* t = Child(ui, column, line)->gameObject()->AddComponent<Text>();
    t->fontSize = 20;
    t->text = line;
  }
  ui.world.Step();
  // The fitter takes the group's preferred height: one line, the spacing, then two lines.
  EXPECT_EQ(column->rect().height, 24 + 6 + 48);
}

TEST(LayoutTest, ForcedRebuildPlacesAtOnceAndAMovedChildStaysUntilTheLayoutChanges) {
  UiScene ui;
  RectTransform* list = Element(ui.world, "List", ui.root->gameObject(), {0, 0, 100, 300});
  auto* group = list->gameObject()->AddComponent<VerticalLayoutGroup>();
  group->SetChildForceExpandHeight(false);
  RectTransform* a = Child(ui, list, "A");
  RectTransform* b = Child(ui, list, "B");
  Preferred(a, -1, 40);
  Preferred(b, -1, 40);
  LayoutRebuilder::ForceRebuildLayoutImmediate(list);
  EXPECT_EQ(PlaceInParent(*b), (Rect{0, 220, 100, 40}));
  // Left pending, they would be handled in the Step after the move below and put b back in its
  // slot.
  ui.world.Step();  // the marks made while building are still due

  // A script moving a laid-out child (an animation) is not undone by unrelated frames...
  b->SetAnchoredPosition(b->anchoredPosition() + Vector2(25, 0));
  ui.world.Step(3);
  EXPECT_EQ(PlaceInParent(*b).x, 25);
  // ...only by the next change of the layout.
  group->SetSpacing(10);
  ui.world.Step();
  // b is back at x = 0, and the new spacing puts it 10 lower: 300 - 40 - 10 - 40 = 210.
  EXPECT_EQ(PlaceInParent(*b), (Rect{0, 210, 100, 40}));
}

}  // namespace
}  // namespace tovak::engine
