/*
 * Checks which graphics a pointer position hits and in what order, by building a small scene and
 * comparing the names from EventSystem::RaycastAll with a hand-written list, topmost first. The
 * scene's rects overlap at (210, 210), so one point can tell draw order, group filtering and
 * canvas sorting apart. Later tests move, mask, turn or rewire the same scene and query it again.
 * Moves, turns and scales are queried with no world step in between.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/sorting_layer.h"
#include "engine/ui/ui_test_util.h"

namespace tovak::engine {
namespace {

using testing::Element;
using testing::ImageElement;
using testing::UiScene;

// Returns the names in the order RaycastAll gave them, so comparing with a list checks the order
// as well as the membership.
std::vector<std::string> HitsAt(EventSystem& es, Vector2 point) {
  PointerEventData data;
  data.position = point;
  std::vector<RaycastResult> results;
  es.RaycastAll(data, results);
  std::vector<std::string> names;
  for (const RaycastResult& r : results) names.push_back(r.gameObject->name());
  return names;
}

// On a 1000 x 1000 screen: Pop (a canvas of its own, first child of the root, 200..400), Back (the whole
// screen), Panel (100..500) and Button inside the panel (150..250).
struct Layers {
  UiScene ui{1000, 1000};
  Image* pop;
  Canvas* popCanvas;
  GraphicRaycaster* popRaycaster;
  Image* back;
  Image* panel;
  Image* button;

  Layers() {
    GameObject* root = ui.root->gameObject();
    // Pop comes before Back among the root's children, so sibling order alone would put it
    // underneath; the sorting layer set below is what lifts it to the front.
    pop = ImageElement(ui.world, "Pop", root, {200, 200, 200, 200});
    popCanvas = pop->gameObject()->AddComponent<Canvas>();
    popCanvas->SetOverrideSorting(true);
    SortingLayer::Register("Popover", 1);
    popCanvas->SetSortingLayerName("Popover");
    popRaycaster = pop->gameObject()->AddComponent<GraphicRaycaster>();
    back = ImageElement(ui.world, "Back", root, {0, 0, 1000, 1000});
    panel = ImageElement(ui.world, "Panel", root, {100, 100, 400, 400});
    // Placed in the panel's space: 100 + 50 gives 150, so the button spans 150 to 250 on both
    // axes.
    button = ImageElement(ui.world, "Button", panel->gameObject(), {50, 50, 100, 100});
  }
};

CanvasGroup* Group(Graphic* g, bool blocks, bool ignoreParents = false) {
  auto* group = g->gameObject()->AddComponent<CanvasGroup>();
  group->blocksRaycasts = blocks;
  group->ignoreParentGroups = ignoreParents;
  return group;
}

TEST(RaycastTest, HitsComeTopmostFirstHonouringTargetsGroupsAndCanvases) {
  struct Case {
    const char* name;
    std::function<void(Layers&)> setup;
    std::vector<std::string> hits;
  };
  const std::vector<Case> cases = {
      {"plain", [](Layers&) {}, {"Pop", "Button", "Panel", "Back"}},
      {"not a raycast target", [](Layers& l) { l.button->raycastTarget = false; }, {"Pop", "Panel", "Back"}},
      {"group that does not block", [](Layers& l) { Group(l.panel, false); }, {"Pop", "Back"}},
      {"disabled group", [](Layers& l) { Group(l.panel, false)->SetEnabled(false); }, {"Pop", "Button", "Panel", "Back"}},
      {"group ignoring a non-blocking parent group",
       [](Layers& l) {
         // The panel's group takes out the panel and would take out the button too; the button's
         // own group ignores its parents and blocks, so just the panel goes missing.
         Group(l.panel, false);
         Group(l.button, true, true);
       },
       {"Pop", "Button", "Back"}},
      {"non-interactable group still takes hits",
       [](Layers& l) { Group(l.panel, true)->interactable = false; }, {"Pop", "Button", "Panel", "Back"}},
      {"overriding canvas is not under the root's group",
       [](Layers& l) {
         auto* g = l.ui.root->gameObject()->AddComponent<CanvasGroup>();
         g->blocksRaycasts = false;
       },
       {"Pop"}},
      {"canvas without its raycaster", [](Layers& l) { l.popRaycaster->SetEnabled(false); }, {"Button", "Panel", "Back"}},
      {"nested canvas with the parent's sorting",
       [](Layers& l) { l.popCanvas->SetOverrideSorting(false); }, {"Button", "Panel", "Back", "Pop"}},
      {"higher order on the same layer", [](Layers& l) {
         // The layer no longer lifts Pop here, so the order of 1 has to keep it in front.
         l.popCanvas->SetSortingLayerName("Default");
         l.popCanvas->SetSortingOrder(1);
       }, {"Pop", "Button", "Panel", "Back"}},
      {"inactive panel", [](Layers& l) { l.panel->gameObject()->SetActive(false); }, {"Pop", "Back"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene for each case, because setup changes components and would otherwise leak into
    // the next case.
    Layers layers;
    c.setup(layers);
    EXPECT_EQ(HitsAt(*layers.ui.eventSystem, {210, 210}), c.hits);
  }
}

TEST(RaycastTest, RectEdgesAndMasksBoundTheHits) {
  Layers l;
  // (150, 150) is exactly the button's lower-left corner, so the low edges belong to the rect.
  EXPECT_EQ(HitsAt(*l.ui.eventSystem, {150, 150}), (std::vector<std::string>{"Button", "Panel", "Back"}));
  EXPECT_EQ(HitsAt(*l.ui.eventSystem, {250, 160}), (std::vector<std::string>{"Panel", "Back"})) << "right edge is outside";
  EXPECT_EQ(HitsAt(*l.ui.eventSystem, {-1, 5}), (std::vector<std::string>{}));

  // The button hangs out below the panel; a mask on the panel keeps that part from being hit.
  l.button->rectTransform()->SetAnchoredPosition({50, -40});
  // The button now spans y 60 to 160 while the panel starts at 100: (160, 80) lies in the overhang
  // and (160, 110) in both.
  EXPECT_EQ(HitsAt(*l.ui.eventSystem, {160, 80}), (std::vector<std::string>{"Button", "Back"}));
  l.panel->gameObject()->AddComponent<RectMask2D>();
  EXPECT_EQ(HitsAt(*l.ui.eventSystem, {160, 80}), (std::vector<std::string>{"Back"}));
  EXPECT_EQ(HitsAt(*l.ui.eventSystem, {160, 110}), (std::vector<std::string>{"Button", "Panel", "Back"}));
}

TEST(RaycastTest, RaycastersAddedAndRemovedAtRunTime) {
  Layers l;
  l.popRaycaster->gameObject()->AddComponent<CanvasGroup>();  // unrelated change first
  Object::Destroy(l.popRaycaster);
  // The removal is checked after a world step; the raycaster added below is expected to count
  // without one.
  l.ui.world.Step();
  EXPECT_EQ(HitsAt(*l.ui.eventSystem, {210, 210}), (std::vector<std::string>{"Button", "Panel", "Back"}));
  l.pop->gameObject()->AddComponent<GraphicRaycaster>();
  EXPECT_EQ(HitsAt(*l.ui.eventSystem, {210, 210}), (std::vector<std::string>{"Pop", "Button", "Panel", "Back"}));
}

TEST(RaycastTest, HitsFollowMovesRotationsAndScalesAtOnce) {
  Layers l;
  RectTransform* panel = l.panel->rectTransform();
  panel->SetAnchoredPosition({600, 100});  // 600..1000
  EXPECT_EQ(HitsAt(*l.ui.eventSystem, {660, 160}), (std::vector<std::string>{"Button", "Panel", "Back"}));
  // Turned a quarter about its lower-left corner (600, 100): local (x, y) is at (600 - y, 100 + x), so the
  // panel spans x 200..600, y 100..500 and the button x 450..550, y 150..250.
  panel->SetLocalEulerAngles({0, 0, 90});
  // Solved for the local point, this is x = 160 - 100 = 60 and y = 600 - 250 = 350: inside the
  // 400-high panel but above the button, which ends at 150.
  EXPECT_EQ(HitsAt(*l.ui.eventSystem, {250, 160}), (std::vector<std::string>{"Panel", "Back"}));
  EXPECT_EQ(HitsAt(*l.ui.eventSystem, {500, 160}), (std::vector<std::string>{"Button", "Panel", "Back"}));
  Vector2 local;
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*panel, {250, 160}, local));
  EXPECT_NEAR(local.x, 60, 1e-3f);
  EXPECT_NEAR(local.y, 350, 1e-3f);
  panel->SetLocalScale({0.5f, 0.5f, 1});
  // At half scale the panel covers x 400..600 and y 100..300, still turned about (600, 100), so
  // (410, 190) is in and x = 250 is out.
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*panel, {410, 190}));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*panel, {250, 160}));
}

}  // namespace
}  // namespace tovak::engine
