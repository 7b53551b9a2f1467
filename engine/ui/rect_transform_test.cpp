/*
 * Pins down how anchors, pivot, anchored position and size delta become rects, local positions and
 * world corners, and how the setters work back from those to the stored values. The fixture owns a
 * world in which Make creates elements, and MakeRoot gives many tests the same parent with easy
 * numbers. Tests driven by a table make a new child of one shared root for each row, so no row
 * inherits another's values. Reads follow changes directly, without a world step, so they also
 * check that derived values are recomputed on demand.
 */
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "engine/ui/rect_transform_utility.h"

namespace tovak::engine {

// Readable failure output for the value types compared below.
void PrintTo(Vector2 v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
// The overloads stay outside the unnamed namespace below, so that argument-dependent lookup from
// inside gtest can find them.
void PrintTo(Vector3 v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
void PrintTo(const Rect& r, std::ostream* os) {
  *os << "Rect(x " << r.x << ", y " << r.y << ", w " << r.width << ", h " << r.height << ")";
}

namespace {

using testing::World;

// Every expected number below is worked out by hand and exact in binary floating point, so the checks
// compare exactly unless a rotation is involved.
class RectTransformTest : public ::testing::Test {
 protected:
  // Without a parent the element is a root. The object is created under its parent first and gets
  // its RectTransform after that, so it starts with centred anchors and pivot and a size of 100 by
  // 100.
  RectTransform* Make(const std::string& name, RectTransform* parent = nullptr) {
    GameObject* go = world.Create(name, parent ? parent->gameObject() : nullptr);
    return go->AddComponent<RectTransform>();
  }

  // A root element of 800x600 centred on the origin: its rect is (-400, -300, 800, 600).
  RectTransform* MakeRoot() {
    // With no parent rect the anchors span nothing, so sizeDelta is the whole size, and the
    // centred pivot puts the low corner at minus half of it.
    RectTransform* root = Make("Root");
    root->SetSizeDelta({800, 600});
    return root;
  }

  // gtest builds a new fixture for each test, so elements of one test are not seen by another.
  World world;
};

// The plain transform's x and y (3, 4) are dropped in favour of the anchors, while its z of 5, its
// quarter turn and its scale carry over.
TEST_F(RectTransformTest, ReplacesThePlainTransformKeepingZRotationAndScale) {
  GameObject* go = world.Create("Element");
  go->transform()->SetLocalPosition({3, 4, 5});
  go->transform()->SetLocalEulerAngles({0, 0, 90});
  go->transform()->SetLocalScale({2, 2, 2});

  RectTransform* rt = go->AddComponent<RectTransform>();

  // The object's transform is asked for again after the swap, and both ways of asking must give
  // the new component.
  EXPECT_EQ(go->transform(), rt);
  EXPECT_EQ(go->GetComponent<Transform>(), rt);
  EXPECT_EQ(rt->anchorMin(), Vector2(0.5f, 0.5f));
  EXPECT_EQ(rt->anchorMax(), Vector2(0.5f, 0.5f));
  EXPECT_EQ(rt->pivot(), Vector2(0.5f, 0.5f));
  EXPECT_EQ(rt->sizeDelta(), Vector2(100, 100));
  EXPECT_EQ(rt->anchoredPosition(), Vector2(0, 0));
  EXPECT_EQ(rt->localPosition(), Vector3(0, 0, 5));
  EXPECT_EQ(rt->localScale(), Vector3(2, 2, 2));
  EXPECT_NEAR(rt->localEulerAngles().z, 90.0f, 1e-3f);
  EXPECT_EQ(rt->rect(), (Rect{-50, -50, 100, 100}));
}

// One row: the five values to set, then the rect in the element's own space, its local position in
// the parent, and the two offsets from the anchors.
struct PlacementCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect rect;
  Vector2 localPosition, offsetMin, offsetMax;
};

// The last row uses each term of the formulas. Its width is 800 - 100 = 700, so the rect starts at
// -0.25 * 700 = -175. The pivot picks the point a quarter along the stretched anchors, -400 + 200
// = -200, and the anchored 8 makes the local x -192. The offsets are 8 + 25 = 33 and 8 - 75 = -67.
TEST_F(RectTransformTest, PlacesChildrenInTheParentRect) {
  const std::vector<PlacementCase> cases = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100},
       {-50, -50, 100, 100}, {0, 0}, {-50, -50}, {50, 50}},
      {"stretched over the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0},
       {-400, -300, 800, 600}, {0, 0}, {0, 0}, {0, 0}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {10, -20}, {-40, -60},
       {-380, -270, 760, 540}, {10, -20}, {30, 10}, {-10, -50}},
      {"top-left corner, top-left pivot", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {200, 50},
       {0, -50, 200, 50}, {-380, 270}, {20, -80}, {220, -30}},
      {"bottom-right corner, centre pivot", {1, 0}, {1, 0}, {0.5f, 0.5f}, {-60, 40}, {100, 80},
       {-50, -40, 100, 80}, {340, -260}, {-110, 0}, {-10, 80}},
      {"horizontal stretch, off-centre pivot", {0, 0.5f}, {1, 0.5f}, {0.25f, 0.75f}, {8, 4}, {-100, 40},
       {-175, -30, 700, 40}, {-192, 4}, {33, -26}, {-67, 14}},
  };
  RectTransform* root = MakeRoot();
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform* rt = Make(c.name, root);
    rt->SetAnchorMin(c.anchorMin);
    rt->SetAnchorMax(c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetAnchoredPosition(c.anchoredPosition);
    rt->SetSizeDelta(c.sizeDelta);
    EXPECT_EQ(rt->rect(), c.rect);
    EXPECT_EQ(Vector2(rt->localPosition()), c.localPosition);
    EXPECT_EQ(rt->offsetMin(), c.offsetMin);
    EXPECT_EQ(rt->offsetMax(), c.offsetMax);
    // The corners sit at the offsets from the anchors' corners in the parent's space.
    const Vector2 anchorLow = Vector2{-400, -300} + Vector2::Scale(c.anchorMin, {800, 600});
    const Vector2 anchorHigh = Vector2{-400, -300} + Vector2::Scale(c.anchorMax, {800, 600});
    // Adding the local position moves the rect from pivot space into the parent's space. This ties
    // the rect, position and offsets together, so columns that are wrong in the same row cannot
    // pass unnoticed.
    EXPECT_EQ(Vector2(rt->localPosition()) + rt->rect().min(), anchorLow + c.offsetMin);
    EXPECT_EQ(Vector2(rt->localPosition()) + rt->rect().max(), anchorHigh + c.offsetMax);
  }
}

// Even with anchors stretched from 0 to 1 there is nothing to span, so the anchor reference is the
// origin and the rect keeps its sizeDelta of 100 by 100.
TEST_F(RectTransformTest, WithoutARectParentThePositionIsTheAnchoredPosition) {
  RectTransform* rt = Make("Alone");
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
  rt->SetPivot({0, 0});
  rt->SetAnchoredPosition({7, 9});
  EXPECT_EQ(rt->localPosition(), Vector3(7, 9, 0));
  EXPECT_EQ(rt->rect(), (Rect{0, 0, 100, 100}));

  // A plain Transform parent counts as a zero-size rect too.
  GameObject* plain = world.Create("Plain");
  plain->transform()->SetLocalPosition({100, 0, 0});
  RectTransform* child = Make("Child");
  // Passing false keeps the anchored values, so the child follows its new parent: the world x
  // becomes 100 + 1 = 101, while the local position is still the anchored one.
  child->gameObject()->SetParent(plain, false);
  child->SetAnchoredPosition({1, 2});
  EXPECT_EQ(child->localPosition(), Vector3(1, 2, 0));
  EXPECT_EQ(child->position(), Vector3(101, 2, 0));
}

// The uneven pivot (0.25, 0.5) makes the two axes split a move differently, so swapping the pivot
// with its complement would show up in x.
TEST_F(RectTransformTest, SettingOffsetsMovesOnlyThatCorner) {
  RectTransform* root = MakeRoot();
  RectTransform* rt = Make("Panel", root);
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
  rt->SetPivot({0.25f, 0.5f});
  rt->SetSizeDelta({0, 0});

  rt->SetOffsetMin({30, 10});
  EXPECT_EQ(rt->offsetMin(), Vector2(30, 10));
  EXPECT_EQ(rt->offsetMax(), Vector2(0, 0));
  EXPECT_EQ(rt->sizeDelta(), Vector2(-30, -10));
  // The low corner moved by (30, 10), of which the pivot takes the part 1 - pivot: 30 * 0.75 =
  // 22.5 and 10 * 0.5 = 5.
  EXPECT_EQ(rt->anchoredPosition(), Vector2(22.5f, 5));

  rt->SetOffsetMax({-20, -40});
  EXPECT_EQ(rt->offsetMin(), Vector2(30, 10));
  EXPECT_EQ(rt->offsetMax(), Vector2(-20, -40));
  EXPECT_EQ(rt->sizeDelta(), Vector2(-50, -50));
  // Moving the high corner by (-20, -40) shifts the pivot by pivot times that, (-5, -20), from
  // (22.5, 5) to (17.5, -15).
  EXPECT_EQ(rt->anchoredPosition(), Vector2(17.5f, -15));
  EXPECT_EQ(rt->rect(), (Rect{-187.5f, -275, 750, 550}));
  // The anchor reference is (-200, 0), a quarter of the way across the parent and halfway up, so x
  // is -200 + 17.5.
  EXPECT_EQ(rt->localPosition(), Vector3(-182.5f, -15, 0));
  // Edges in the parent: 30 in from the left, 20 from the right, 10 from the bottom, 40 from the top.
  EXPECT_EQ(Vector2(rt->localPosition()) + rt->rect().min(), Vector2(-370, -290));
  EXPECT_EQ(Vector2(rt->localPosition()) + rt->rect().max(), Vector2(380, 260));
}

TEST_F(RectTransformTest, ChangingThePivotKeepsTheAnchoredPositionAndMovesTheRect) {
  RectTransform* root = MakeRoot();
  RectTransform* rt = Make("Badge", root);
  rt->SetAnchoredPosition({10, 20});
  rt->SetSizeDelta({100, 50});
  EXPECT_EQ(rt->rect(), (Rect{-50, -25, 100, 50}));

  // With the pivot at the top-left the same 100 by 50 rect runs right and down from the origin.
  // The anchors coincide at this point, so the local position does not react.
  rt->SetPivot({0, 1});
  EXPECT_EQ(rt->anchoredPosition(), Vector2(10, 20));
  EXPECT_EQ(rt->localPosition(), Vector3(10, 20, 0));
  EXPECT_EQ(rt->rect(), (Rect{0, -50, 100, 50}));

  // With stretched anchors the pivot also picks the anchor reference point.
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
  rt->SetPivot({1, 0});
  EXPECT_EQ(rt->anchoredPosition(), Vector2(10, 20));
  // Pivot (1, 0) selects the parent's lower-right corner (400, -300) as the reference, and the
  // anchored (10, 20) is added to it.
  EXPECT_EQ(rt->localPosition(), Vector3(410, -280, 0));
}

// The root is resized once and neither descendant is touched afterwards, so the changed numbers
// can only come through the chain of parent rects.
TEST_F(RectTransformTest, NestedParentsAndParentResizeMoveTheChildren) {
  RectTransform* root = MakeRoot();
  RectTransform* mid = Make("Mid", root);
  mid->SetAnchorMin({0, 0});
  mid->SetAnchorMax({1, 1});
  mid->SetPivot({0, 0});
  // The stretched anchors give 800 by 600, less 200 and 100, which leaves 600 by 500 growing from
  // the lower-left pivot.
  mid->SetSizeDelta({-200, -100});
  RectTransform* leaf = Make("Leaf", mid);
  leaf->SetAnchorMin({0.5f, 1});
  leaf->SetAnchorMax({0.5f, 1});
  leaf->SetPivot({0.5f, 1});
  leaf->SetAnchoredPosition({0, -10});
  leaf->SetSizeDelta({100, 40});
  // Writing back the current x and y leaves the anchored position alone and changes z, which the
  // anchors do not drive.
  leaf->SetLocalPosition({leaf->localPosition().x, leaf->localPosition().y, 7});

  EXPECT_EQ(mid->rect(), (Rect{0, 0, 600, 500}));
  EXPECT_EQ(mid->localPosition(), Vector3(-400, -300, 0));
  // The leaf hangs from the middle of its parent's top edge: (300, 500) in a rect of 600 by 500,
  // lowered by 10.
  EXPECT_EQ(leaf->localPosition(), Vector3(300, 490, 7));
  EXPECT_EQ(leaf->position(), Vector3(-100, 190, 7));
  const std::array<Vector3, 4> before = leaf->GetWorldCorners();
  EXPECT_EQ(before[0], Vector3(-150, 150, 7));
  EXPECT_EQ(before[1], Vector3(-150, 190, 7));
  EXPECT_EQ(before[2], Vector3(-50, 190, 7));
  EXPECT_EQ(before[3], Vector3(-50, 150, 7));

  root->SetSizeDelta({1000, 800});
  EXPECT_EQ(mid->rect(), (Rect{0, 0, 800, 700}));
  EXPECT_EQ(mid->localPosition(), Vector3(-500, -400, 0));
  EXPECT_EQ(mid->sizeDelta(), Vector2(-200, -100));
  EXPECT_EQ(leaf->anchoredPosition(), Vector2(0, -10));
  EXPECT_EQ(leaf->sizeDelta(), Vector2(100, 40));
  // The parent is now 800 by 700, so the top middle is (400, 700). In world space x stays at -500
  // + 400 = -100, and y rises by 100.
  EXPECT_EQ(leaf->localPosition(), Vector3(400, 690, 7));
  EXPECT_EQ(leaf->position(), Vector3(-100, 290, 7));
  EXPECT_EQ(leaf->GetWorldCorners()[2], Vector3(-50, 290, 7));
}

// Pivot x 0.25 on a width of 40 leaves 10 to the left of the origin and 30 to the right; pivot y 0
// puts the bottom edge on it.
TEST_F(RectTransformTest, LocalCornersAreTheRectCorners) {
  RectTransform* rt = Make("Card");
  rt->SetPivot({0.25f, 0});
  rt->SetSizeDelta({40, 20});
  const std::array<Vector3, 4> c = rt->GetLocalCorners();
  EXPECT_EQ(c[0], Vector3(-10, 0, 0));
  EXPECT_EQ(c[1], Vector3(-10, 20, 0));
  EXPECT_EQ(c[2], Vector3(30, 20, 0));
  EXPECT_EQ(c[3], Vector3(30, 0, 0));
}

TEST_F(RectTransformTest, WorldCornersApplyEveryAncestorsRotationAndScale) {
  RectTransform* root = Make("Root");
  root->SetSizeDelta({200, 100});
  root->SetAnchoredPosition({5, 5});
  root->SetLocalEulerAngles({0, 0, 90});
  RectTransform* mid = Make("Mid", root);
  mid->SetSizeDelta({100, 50});
  mid->SetLocalScale({2, 2, 1});
  RectTransform* leaf = Make("Leaf", mid);
  leaf->SetAnchoredPosition({10, 0});
  leaf->SetSizeDelta({40, 20});

  // Leaf corners in Mid: (-10,-10) (-10,10) (30,10) (30,-10); scaled by 2, turned a quarter to the left
  // ((x, y) -> (-y, x)) and moved by (5, 5).
  const std::array<Vector3, 4> c = leaf->GetWorldCorners();
  // For the first corner: (-10, -10) doubles to (-20, -20), turns to (20, -20) and moves to (25,
  // -15). The array keeps the local corner order, so the turned rect no longer starts at its
  // lowest left point.
  const Vector3 expected[4] = {{25, -15, 0}, {-15, -15, 0}, {-15, 65, 0}, {25, 65, 0}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // A tolerance is used because the sine and cosine of a quarter turn are not exact in floating
    // point.
    EXPECT_NEAR(c[i].x, expected[i].x, 1e-4f);
    EXPECT_NEAR(c[i].y, expected[i].y, 1e-4f);
    EXPECT_NEAR(c[i].z, expected[i].z, 1e-4f);
  }
}

TEST_F(RectTransformTest, SettingThePositionMovesTheAnchoredPosition) {
  RectTransform* root = MakeRoot();
  RectTransform* rt = Make("Corner", root);
  rt->SetAnchorMin({1, 1});
  rt->SetAnchorMax({1, 1});

  rt->SetLocalPosition({350, 250, 7});
  // The anchors meet at the parent's top-right corner (400, 300), so (350, 250) is 50 short on
  // both axes.
  EXPECT_EQ(rt->anchoredPosition(), Vector2(-50, -50));
  EXPECT_EQ(rt->localPosition(), Vector3(350, 250, 7));

  root->SetLocalPosition({100, 0, 0});
  EXPECT_EQ(root->anchoredPosition(), Vector2(100, 0));
  // The world position goes through the root's shift of 100 first: local (400, 300) is the anchor
  // corner itself, hence an anchored position of zero.
  rt->SetPosition({500, 300, 7});
  EXPECT_EQ(rt->anchoredPosition(), Vector2(0, 0));
  EXPECT_EQ(rt->localPosition(), Vector3(400, 300, 7));
}

TEST_F(RectTransformTest, ReparentingKeepsTheWorldPositionOrTheAnchoredPosition) {
  RectTransform* a = MakeRoot();
  RectTransform* b = Make("B");
  b->SetSizeDelta({400, 200});
  b->SetAnchoredPosition({100, 0});
  RectTransform* rt = Make("Moving", a);
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({0, 0});
  rt->SetAnchoredPosition({50, 50});
  ASSERT_EQ(rt->position(), Vector3(-350, -250, 0));

  // Keeping the world position means new anchored values. Relative to B at (100, 0) the point is
  // (-450, -250), and B's low corner is (-200, -100), which leaves (-250, -150).
  rt->gameObject()->SetParent(b->gameObject(), true);
  EXPECT_EQ(rt->position(), Vector3(-350, -250, 0));
  EXPECT_EQ(rt->localPosition(), Vector3(-450, -250, 0));
  EXPECT_EQ(rt->anchoredPosition(), Vector2(-250, -150));

  // Passing false does the reverse: the anchored (-250, -150) is kept and measured from the first
  // parent's corner (-400, -300), so the element jumps to (-650, -450).
  rt->gameObject()->SetParent(a->gameObject(), false);
  EXPECT_EQ(rt->anchoredPosition(), Vector2(-250, -150));
  EXPECT_EQ(rt->localPosition(), Vector3(-650, -450, 0));
}

struct SizeCase {
  const char* name;
  Vector2 anchorMin, anchorMax;
  RectTransform::Axis axis;
  float size;
  Vector2 sizeDelta, rectSize;
};

// Each row resizes one axis and also checks the other: in the half-width row the height stays 600
// + 100 = 700, from the default sizeDelta.
TEST_F(RectTransformTest, SetSizeWithCurrentAnchors) {
  const std::vector<SizeCase> cases = {
      {"centred, horizontal", {0.5f, 0.5f}, {0.5f, 0.5f}, RectTransform::Axis::Horizontal, 120, {120, 100},
       {120, 100}},
      {"centred, vertical", {0.5f, 0.5f}, {0.5f, 0.5f}, RectTransform::Axis::Vertical, 30, {100, 30}, {100, 30}},
      {"half-width stretch, horizontal", {0.25f, 0}, {0.75f, 1}, RectTransform::Axis::Horizontal, 300,
       {-100, 100}, {300, 700}},
      {"full stretch, vertical", {0, 0}, {1, 1}, RectTransform::Axis::Vertical, 500, {100, -100}, {900, 500}},
  };
  RectTransform* root = MakeRoot();
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform* rt = Make(c.name, root);
    rt->SetAnchorMin(c.anchorMin);
    rt->SetAnchorMax(c.anchorMax);
    rt->SetSizeWithCurrentAnchors(c.axis, c.size);
    EXPECT_EQ(rt->sizeDelta(), c.sizeDelta);
    EXPECT_EQ(rt->rect().size(), c.rectSize);
    // The rect grows or shrinks around its pivot, so resizing must not touch the anchored
    // position.
    EXPECT_EQ(rt->anchoredPosition(), Vector2(0, 0));
  }
}

struct EdgeCase {
  const char* name;
  RectTransform::Edge edge;
  float inset, size;
  Vector2 anchor, sizeDelta, anchoredPosition;
  float edgeMin, edgeMax;  // the rect's extent along the edge's axis, in the parent's space
};

// An uneven pivot makes each edge use a different share of the size. Top gives -20 - 40 * 0.25 =
// -30, while bottom gives 20 + 40 * 0.75 = 50.
TEST_F(RectTransformTest, SetInsetAndSizeFromParentEdge) {
  using Edge = RectTransform::Edge;
  const std::vector<EdgeCase> cases = {
      {"left", Edge::Left, 10, 100, {0, 0.5f}, {100, 100}, {35, 0}, -390, -290},
      {"right", Edge::Right, 10, 100, {1, 0.5f}, {100, 100}, {-85, 0}, 290, 390},
      {"top", Edge::Top, 20, 40, {0.5f, 1}, {100, 40}, {0, -30}, 240, 280},
      {"bottom", Edge::Bottom, 20, 40, {0.5f, 0}, {100, 40}, {0, 50}, -280, -240},
  };
  RectTransform* root = MakeRoot();
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform* rt = Make(c.name, root);
    rt->SetPivot({0.25f, 0.75f});
    rt->SetInsetAndSizeFromParentEdge(c.edge, c.inset, c.size);
    // The other axis must keep its default anchor of 0.5, which the expected pair includes.
    EXPECT_EQ(rt->anchorMin(), c.anchor);
    EXPECT_EQ(rt->anchorMax(), c.anchor);
    EXPECT_EQ(rt->sizeDelta(), c.sizeDelta);
    EXPECT_EQ(rt->anchoredPosition(), c.anchoredPosition);
    const bool vertical = c.edge == Edge::Top || c.edge == Edge::Bottom;
    const Vector2 low = Vector2(rt->localPosition()) + rt->rect().min();
    const Vector2 high = Vector2(rt->localPosition()) + rt->rect().max();
    // The extents check the inset independently of the pivot: for the right edge, 400 - 390 = 10
    // is the inset and 390 - 290 = 100 the size.
    EXPECT_EQ(vertical ? low.y : low.x, c.edgeMin);
    EXPECT_EQ(vertical ? high.y : high.x, c.edgeMax);
  }
}

// The bounds take the active rects of the whole subtree, in the root's space, and leave inactive ones out.
TEST_F(RectTransformTest, RelativeBoundsCoverTheActiveRectsOfTheSubtree) {
  RectTransform* root = MakeRoot();
  RectTransform* child = Make("Child", root);
  child->SetSizeDelta({100, 50});
  child->SetAnchoredPosition({450, 0});  // reaches past the root's right edge, to 500
  RectTransform* grandchild = Make("Grandchild", child);
  grandchild->SetSizeDelta({20, 20});
  grandchild->SetAnchoredPosition({0, 400});  // from 390 to 410 above the root's centre
  RectTransform* hidden = Make("Hidden", root);
  // At 4000 by 4000 it would stretch the bounds to 2000 each way if inactive rects were counted.
  hidden->SetSizeDelta({4000, 4000});
  hidden->gameObject()->SetActive(false);

  const Bounds bounds = RectTransformUtility::CalculateRelativeRectTransformBounds(*root);
  // The low corner is the root's own, the right edge comes from the child and the top from the
  // grandchild, so leaving out a level would change the result.
  EXPECT_EQ(bounds.min(), (Vector3{-400, -300, 0}));
  EXPECT_EQ(bounds.max(), (Vector3{500, 410, 0}));
  // Only the child's subtree is measured, but still in the root's space: the child spans x 400 to
  // 500 and y from -25, and the grandchild reaches y 410.
  const Bounds ofChild = RectTransformUtility::CalculateRelativeRectTransformBounds(*root, *child);
  EXPECT_EQ(ofChild.min(), (Vector3{400, -25, 0}));
  EXPECT_EQ(ofChild.max(), (Vector3{500, 410, 0}));
  root->gameObject()->SetActive(false);
  // With the root inactive there is no active rect left to cover, and the result has zero size.
  EXPECT_EQ(RectTransformUtility::CalculateRelativeRectTransformBounds(*root).size(), Vector3::zero());
}

}  // namespace
}  // namespace tovak::engine
