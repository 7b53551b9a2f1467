/*
 * Checks how a canvas turns the screen and the hierarchy into scale, rects and a draw order. Each
 * test builds a small scene, changes it, then reads the result either from the rects after a world
 * step or from CanvasSystem's draw order, which takes up pending changes when it is asked for.
 * Elements are placed by their lower-left corner, so expected positions are sums of offsets down
 * the hierarchy. Sorting layers are looked up by name or number through static calls, so the tests
 * that need extra layers register them first.
 */
#include "engine/ui/canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/mask.h"
#include "engine/ui/sorting_layer.h"
#include "engine/ui/ui_test_util.h"

namespace tovak::engine {
namespace {

using testing::Element;
using testing::ImageElement;
using testing::ScreenScope;
using testing::UiScene;
using testing::World;

// One row of the scaler test: the scaler's settings, the screen it faces, and the canvas scale
// factor expected from them.
struct ScalerCase {
  const char* name;
  CanvasScaler::ScaleMode mode;
  CanvasScaler::ScreenMatchMode match;
  float matchWidthOrHeight;
  int screenW, screenH;
  float dpi;
  float scale;
};

TEST(CanvasTest, TheScalerDrivesTheRootRectToTheScreen) {
  using Mode = CanvasScaler::ScaleMode;
  using Match = CanvasScaler::ScreenMatchMode;
  // The reference is 1080 x 1920, so a 1080 x 2400 screen gives ratios of 1 for width and 2400 /
  // 1920 = 1.25 for height. Matching width or expanding yields the smaller, matching height or
  // shrinking the larger. At 540 x 960 both ratios are 0.5, so a blend of 0.5 still gives 0.5.
  // Physical points are 72 to the inch, hence 144 / 72 = 2.
  const std::vector<ScalerCase> cases = {
      {"reference screen", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0, 1080, 1920, 420, 1},
      {"half the reference", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0.5f, 540, 960, 420, 0.5f},
      {"taller, match width", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0, 1080, 2400, 420, 1},
      {"taller, match height", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 1, 1080, 2400, 420, 1.25f},
      {"taller, expand", Mode::ScaleWithScreenSize, Match::Expand, 0, 1080, 2400, 420, 1},
      {"taller, shrink", Mode::ScaleWithScreenSize, Match::Shrink, 0, 1080, 2400, 420, 1.25f},
      {"constant pixel size", Mode::ConstantPixelSize, Match::MatchWidthOrHeight, 0, 1080, 1920, 420, 2},
      {"physical points at 144 dpi", Mode::ConstantPhysicalSize, Match::MatchWidthOrHeight, 0, 1080, 1920, 144, 2},
  };
  for (const ScalerCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenScope screen(c.screenW, c.screenH, c.dpi);
    World world;
    GameObject* go = world.Create("Canvas");
    auto* root = go->AddComponent<RectTransform>();
    go->AddComponent<Canvas>();
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = c.mode;
    scaler->referenceResolution = {1080, 1920};
    scaler->screenMatchMode = c.match;
    scaler->matchWidthOrHeight = c.matchWidthOrHeight;
    // Set for every row, yet the rows that scale with the screen expect 0.5, 1 or 1.25: this
    // factor must not leak into that mode.
    scaler->scaleFactor = 2;
    RectTransform* corner = Element(world, "Corner", go, {10, 20, 30, 40});
    world.Step();

    EXPECT_FLOAT_EQ(go->GetComponent<Canvas>()->scaleFactor(), c.scale);
    const Vector2 screenSize(static_cast<float>(c.screenW), static_cast<float>(c.screenH));
    // The root is measured in canvas units, not pixels: at scale 1.25 a 1080 x 2400 screen becomes
    // 864 x 1920.
    EXPECT_FLOAT_EQ(root->rect().width, screenSize.x / c.scale);
    EXPECT_FLOAT_EQ(root->rect().height, screenSize.y / c.scale);
    // The root's position is its pivot, which lies at the screen's centre in pixels, whatever the
    // scale.
    EXPECT_EQ(root->position(), Vector3(screenSize / 2));
    // The canvas's lower-left corner is the screen's: an element's corners are screen pixels.
    const Vector3 lowerLeft = corner->GetWorldCorners()[0];
    // At scale 1.25 the corner placed at (10, 20) lands on pixel (12.5, 25).
    EXPECT_NEAR(lowerLeft.x, 10 * c.scale, 1e-3f);
    EXPECT_NEAR(lowerLeft.y, 20 * c.scale, 1e-3f);
  }
}

// The root's rect is relative to its centred pivot, so 800 x 600 starts at (-400, -300) and, once
// the screen is turned and the world stepped, 600 x 800 starts at (-300, -400).
TEST(CanvasTest, TheRootFollowsAScreenChangeAtTheNextUpdate) {
  UiScene ui(800, 600);
  EXPECT_EQ(ui.root->rect(), (Rect{-400, -300, 800, 600}));
  Screen::SetSize(600, 800);
  ui.world.Step();
  EXPECT_EQ(ui.root->rect(), (Rect{-300, -400, 600, 800}));
  EXPECT_EQ(ui.root->position(), Vector3(300, 400, 0));
}

TEST(CanvasTest, ScreenFactsAreSettableAndTheSafeAreaDefaultsToTheWholeScreen) {
  ScreenScope screen(1080, 2340, 440);
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1080, 2340}));
  Screen::SetSafeArea(Rect{0, 80, 1080, 2180});
  Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 80, 1080, 2180}));
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(Screen::dpi(), 440);
}

TEST(CanvasTest, RectsTellTheyChangedAlsoThroughAnAncestor) {
  UiScene ui(1000, 1000);
  RectTransform* panel = Element(ui.world, "Panel", ui.root->gameObject(), {0, 0, 400, 400});
  RectTransform* content = Element(ui.world, "Content", panel->gameObject(), {0, 0, 0, 0});
  // With its upper anchor on the panel's upper corner, the content's size depends on the panel's,
  // though its own values never change below.
  content->SetAnchorMax({1, 1});
  RectTransform* other = Element(ui.world, "Other", ui.root->gameObject(), {500, 0, 10, 10});
  ui.world.Step();
  // The flag stays set until cleared. After clearing, one idle step shows that an update with
  // nothing changed does not raise it again.
  for (RectTransform* r : {panel, content, other}) r->SetHasChanged(false);
  ui.world.Step();
  EXPECT_FALSE(content->hasChanged());

  panel->SetSizeDelta({300, 400});
  // The rect whose setter was called is flagged at once; a descendant only when the update works
  // out its new size.
  EXPECT_TRUE(panel->hasChanged());
  EXPECT_FALSE(content->hasChanged()) << "seen at the canvas's next update";
  ui.world.Step();
  EXPECT_TRUE(content->hasChanged());
  EXPECT_FALSE(other->hasChanged());
}

TEST(CanvasTest, AMovedRectCarriesItsWholeSubtreeAndLeavesTheRestInPlace) {
  UiScene ui(1000, 1000);
  World& w = ui.world;
  RectTransform* panel = Element(w, "Panel", ui.root->gameObject(), {100, 100, 400, 400});
  RectTransform* content = Element(w, "Content", panel->gameObject(), {10, 10, 100, 100});
  Image* deep = ImageElement(w, "Deep", content->gameObject(), {5, 5, 10, 10});
  Image* beside = ImageElement(w, "Beside", ui.root->gameObject(), {600, 600, 10, 10});
  // Where the image's local origin lands on screen according to the draw order, or (-1, -1, -1) if
  // it is not drawn. No world step follows the changes below, so reading the order must itself
  // refresh the geometry.
  auto originOf = [](const Image* image) {
    for (const DrawItem& item : CanvasSystem::Current().DrawOrder())
      if (item.graphic == image) return item.localToWorld.MultiplyPoint({0, 0, 0});
    return Vector3(-1, -1, -1);
  };
  // Deep starts at 100 + 10 + 5 = 115 on both axes.
  const Vector3 deepAt = originOf(deep);
  const Vector3 besideAt = originOf(beside);

  // Each step changes one rect: its descendants follow however deep, the others stay where they were.
  panel->SetAnchoredPosition(panel->anchoredPosition() + Vector2{10, 0});
  EXPECT_EQ(originOf(deep), deepAt + Vector3(10, 0, 0));
  EXPECT_EQ(originOf(beside), besideAt);
  content->SetLocalScale({2, 2, 1});
  // Scaling happens about the content's lower-left corner, so Deep's offset of 5 inside it becomes
  // 10, adding 5 on each axis.
  EXPECT_EQ(originOf(deep), deepAt + Vector3(10, 0, 0) + Vector3(5, 5, 0));
  beside->rectTransform()->SetAnchoredPosition(beside->rectTransform()->anchoredPosition() + Vector2{0, 7});
  EXPECT_EQ(originOf(beside), besideAt + Vector3(0, 7, 0));
  EXPECT_EQ(originOf(deep), deepAt + Vector3(15, 5, 0));
  // A new pivot leaves the panel's own origin but moves its rect, and with it what is placed from its corner.
  panel->SetPivot({0.5f, 0.5f});
  // Half of the panel's 400 is 200, so its corner moves that far left and down and takes Deep from
  // (130, 120) to (-70, -80).
  EXPECT_EQ(originOf(deep), deepAt + Vector3(15, 5, 0) + Vector3(-200, -200, 0));
}

// The two layers the canvas tests draw on above "Default".
void RegisterTestLayers() {
  SortingLayer::Register("Popover", 1);
  SortingLayer::Register("Tutorial", 2);
}

TEST(CanvasTest, SortingLayersAreFoundByName) {
  RegisterTestLayers();
  EXPECT_EQ(SortingLayer::GetLayerValueFromName("Default"), 0);
  EXPECT_EQ(SortingLayer::GetLayerValueFromName("Popover"), 1);
  EXPECT_EQ(SortingLayer::GetLayerValueFromName("Tutorial"), 2);
  // An unknown name gives the value of "Default", and an unregistered number gives its name.
  EXPECT_EQ(SortingLayer::GetLayerValueFromName("Menus"), 0);
  EXPECT_EQ(SortingLayer::IDToName(7), "Default");

  UiScene ui;
  auto* c = ui.world.Create("Nested", ui.root->gameObject())->AddComponent<Canvas>();
  c->SetSortingLayerName("Tutorial");
  EXPECT_EQ(c->sortingLayerName(), "Tutorial");
  EXPECT_EQ(c->sortingLayerID(), 2);
  // An unknown name does not keep the earlier layer: the canvas falls back from "Tutorial" to
  // "Default".
  c->SetSortingLayerName("Menus");
  EXPECT_EQ(c->sortingLayerName(), "Default");
}

TEST(CanvasTest, ALayerIsRegisteredOnceUnderOneValue) {
  RegisterTestLayers();
  RegisterTestLayers();  // again: nothing changes
  // "Default" and the two test layers.
  EXPECT_EQ(SortingLayer::layers().size(), 3u);
  // Refused in turn: a known name under a second value, the same for "Default", an empty name, a
  // value already taken, and a value at the limit, which is exclusive.
  for (const auto& [name, value] : std::vector<std::pair<std::string, int>>{
           {"Popover", 3}, {"Default", 4}, {"", 4}, {"Menus", 0}, {"Menus", SortingLayer::kMaxLayers}}) {
    EXPECT_THROW(SortingLayer::Register(name, value), std::invalid_argument) << name << " " << value;
  }
  // A refused registration leaves the table as it was: "Popover" keeps 1, and 3 still has no
  // layer.
  EXPECT_EQ(SortingLayer::GetLayerValueFromName("Popover"), 1);
  EXPECT_EQ(SortingLayer::IDToName(3), "Default");
}

// The layer and order are set even when overrideSorting is false, so a test can show that they
// then have no effect on drawing.
Canvas* NestedCanvas(GameObject* go, bool overrideSorting, const std::string& layer, int order) {
  auto* c = go->AddComponent<Canvas>();
  c->SetOverrideSorting(overrideSorting);
  c->SetSortingLayerName(layer);
  c->SetSortingOrder(order);
  return c;
}

std::vector<std::string> DrawnNames() {
  std::vector<std::string> names;
  for (const DrawItem& item : CanvasSystem::Current().DrawOrder()) names.push_back(item.graphic->gameObject()->name());
  return names;
}

TEST(CanvasTest, DrawOrderIsSortingLayerThenOrderThenHierarchy) {
  RegisterTestLayers();
  UiScene ui;
  World& w = ui.world;
  GameObject* root = ui.root->gameObject();
  Image* a = ImageElement(w, "A", root, {0, 0, 10, 10});
  GameObject* popover = Element(w, "PopoverCanvas", a->gameObject(), {0, 0, 10, 10})->gameObject();
  Canvas* popoverCanvas = NestedCanvas(popover, true, "Popover", 0);
  ImageElement(w, "C1", popover, {0, 0, 5, 5});
  ImageElement(w, "B", root, {0, 0, 10, 10});
  GameObject* inherits = Element(w, "InheritingCanvas", root, {0, 0, 10, 10})->gameObject();
  NestedCanvas(inherits, false, "Tutorial", 99);
  ImageElement(w, "D1", inherits, {0, 0, 5, 5});
  GameObject* ordered = Element(w, "OrderedCanvas", root, {0, 0, 10, 10})->gameObject();
  Canvas* orderedCanvas = NestedCanvas(ordered, true, "Default", 5);
  ImageElement(w, "E1", ordered, {0, 0, 5, 5});
  Image* f = ImageElement(w, "F", root, {0, 0, 10, 10});

  // C1 and E1 leave their place in the hierarchy because their canvases sort for themselves: E1 by
  // order 5, C1 by a higher layer. D1 stays between B and F, its canvas's "Tutorial" and 99 being
  // ignored.
  EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"A", "B", "D1", "F", "E1", "C1"}));
  EXPECT_EQ(a->depth(), 0);
  // Depth counts A, B, D1, F as 0 to 3; the graphics on self-sorting canvases take no number here.
  EXPECT_EQ(f->depth(), 3);

  orderedCanvas->SetSortingLayerName("Tutorial");
  popoverCanvas->SetSortingOrder(-3);
  // The layer is compared before the order: C1 on layer 1 precedes E1 on layer 2, and its order of
  // -3 cannot put it below the "Default" graphics.
  EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"A", "B", "D1", "F", "C1", "E1"}));

  f->SetEnabled(false);
  a->gameObject()->transform()->SetAsLastSibling();
  // C1 moves with its ancestor A but still draws on "Popover", after all of "Default". The
  // disabled F drops out and reports depth -1.
  EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"B", "D1", "A", "C1", "E1"}));
  EXPECT_EQ(f->depth(), -1);
}

TEST(CanvasTest, DrawItemsCarryGeometryAlphaAndClip) {
  UiScene ui(1000, 1000);
  World& w = ui.world;
  RectTransform* panel = Element(w, "Panel", ui.root->gameObject(), {100, 200, 300, 300});
  auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
  group->alpha = 0.5f;
  Image* icon = ImageElement(w, "Icon", panel->gameObject(), {10, 20, 30, 40});
  icon->canvasRenderer().alpha = 0.5f;

  std::span<const DrawItem> items = CanvasSystem::Current().DrawOrder();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].graphic, icon);
  EXPECT_EQ(items[0].rect, (Rect{0, 0, 30, 40}));
  EXPECT_EQ(items[0].localToWorld.MultiplyPoint({0, 0, 0}), Vector3(110, 220, 0));
  // The group's alpha multiplies the renderer's own: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(items[0].alpha, 0.25f);
  EXPECT_FALSE(items[0].clipped);

  group->alpha = 1;
  panel->gameObject()->AddComponent<RectMask2D>();
  // A span only views the items, so it is fetched again after each change.
  items = CanvasSystem::Current().DrawOrder();
  EXPECT_FLOAT_EQ(items[0].alpha, 0.5f);
  EXPECT_TRUE(items[0].clipped);
  // The item's rect is in its own space, but the clip rect is in the root's screen pixels.
  EXPECT_EQ(items[0].clipRect, (Rect{100, 200, 300, 300}));

  // A mask inside a mask clips to what both leave; one wholly outside leaves nothing.
  RectTransform* inner = Element(w, "Inner", panel->gameObject(), {250, -50, 200, 100});
  inner->gameObject()->AddComponent<RectMask2D>();
  ImageElement(w, "Deep", inner->gameObject(), {0, 0, 200, 100});
  RectTransform* outside = Element(w, "Outside", panel->gameObject(), {400, 0, 50, 50});
  outside->gameObject()->AddComponent<RectMask2D>();
  ImageElement(w, "Hidden", outside->gameObject(), {0, 0, 50, 50});
  items = CanvasSystem::Current().DrawOrder();
  // A graphic that is clipped away entirely still has its item in the draw order.
  ASSERT_EQ(items.size(), 3u);
  // Inner covers x 350 to 550 and y 150 to 250; the panel covers 100 to 400 and 200 to 500. What
  // they share is 350 to 400 by 200 to 250.
  EXPECT_EQ(items[1].clipRect, (Rect{350, 200, 50, 50}));
  // Outside begins at x = 500, past the panel's edge at 400. The product accepts an empty clip
  // rect whichever side is zero.
  EXPECT_EQ(items[2].clipRect.width * items[2].clipRect.height, 0);
}

}  // namespace
}  // namespace tovak::engine
