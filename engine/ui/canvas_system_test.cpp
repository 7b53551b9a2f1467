#include "engine/ui/canvas_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/ui_test_util.h"

namespace tovak::engine {
namespace {

using testing::Element;
using testing::UiScene;

// What the window and the event system read from the canvas: the draw order with its geometry, every
// graphic's depth, and the hits at a grid of points.
struct Seen {
  struct Item {
    const Graphic* graphic;
    const Canvas* canvas;
    int layer, order, depth;
    Rect rect, clipRect;
    bool clipped;
    float alpha;
    bool operator==(const Item&) const = default;
  };
  struct Hit {
    const GameObject* object;
    int depth, layer, order;
    bool operator==(const Hit&) const = default;
  };
  std::vector<Item> items;
  std::vector<int> depths;
  std::vector<Hit> hits;
  bool operator==(const Seen&) const = default;
};

Seen Look(EventSystem& events, const std::vector<Graphic*>& graphics) {
  Seen seen;
  for (const DrawItem& d : CanvasSystem::Current().DrawOrder())
    seen.items.push_back({d.graphic, d.canvas, d.sortingLayer, d.sortingOrder, d.depth, d.rect, d.clipRect, d.clipped, d.alpha});
  for (const Graphic* g : graphics) seen.depths.push_back(g ? g->depth() : -2);
  std::vector<RaycastResult> results;
  PointerEventData data;
  for (float x = 5; x < 400; x += 37) {
    for (float y = 5; y < 400; y += 41) {
      data.position = {x, y};
      events.RaycastAll(data, results);
      for (const RaycastResult& r : results) seen.hits.push_back({r.gameObject.get(), r.depth, r.sortingLayer, r.sortingOrder});
      seen.hits.push_back({nullptr, -1, 0, 0});
    }
  }
  return seen;
}

// Each object's place in a walk of the hierarchy from `root`, parents before children.
void HierarchyPlaces(const GameObject* root, std::vector<const GameObject*>& places) {
  places.push_back(root);
  for (int i = 0; i < root->childCount(); ++i) HierarchyPlaces(root->GetChild(i), places);
}

// The draw order as a plain comparison sort gives it: every drawn graphic by sorting layer, sorting
// order, then hierarchy place.
void ExpectSortedByKeys(const GameObject* root, std::span<const DrawItem> items) {
  std::vector<const GameObject*> places;
  HierarchyPlaces(root, places);
  struct Key {
    int layer, order;
    ptrdiff_t place;
    const Graphic* graphic;
    auto operator<=>(const Key&) const = default;
  };
  std::vector<Key> seen, expected;
  for (const DrawItem& d : items) {
    const ptrdiff_t place = std::find(places.begin(), places.end(), d.graphic->gameObject()) - places.begin();
    seen.push_back({d.sortingLayer, d.sortingOrder, place, d.graphic});
    expected.push_back(seen.back());
  }
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(seen, expected);
}

bool Below(const GameObject* object, const GameObject* ancestor) {
  for (const GameObject* o = object; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

// A canvas with nested canvases (one drawing on its own sorting, one with its parent's), a mask and a
// canvas group; then a seeded run of activations, enables (of graphics, the mask, the group and a nested
// canvas), reparentings, sibling moves, moves and resizes, creations and destructions. Every few steps
// what the canvas shows must equal what a build from scratch shows.
void RunSeededChanges(uint32_t seed) {
  SCOPED_TRACE("seed " + std::to_string(seed));
  UiScene scene(400, 400);
  std::vector<GameObject*> objects{scene.root->gameObject()};
  std::vector<Graphic*> graphics;
  std::mt19937 random(seed);
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  auto add = [&](GameObject* parent) {
    const float x = static_cast<float>(pick(300)), y = static_cast<float>(pick(300));
    RectTransform* rt = Element(scene.world, "E" + std::to_string(objects.size()), parent, {x, y, 60, 60});
    GameObject* go = rt->gameObject();
    graphics.push_back(go->AddComponent<Image>());
    objects.push_back(go);
    return go;
  };
  for (int i = 0; i < 40; ++i) add(objects[pick(objects.size())]);
  auto* own = objects[3]->AddComponent<Canvas>();
  own->SetOverrideSorting(true);
  own->SetSortingOrder(5);
  objects[3]->AddComponent<GraphicRaycaster>();
  auto* nested = objects[7]->AddComponent<Canvas>();
  objects[7]->AddComponent<GraphicRaycaster>();
  auto* group = objects[9]->AddComponent<CanvasGroup>();
  group->alpha = 0.5f;
  const std::vector<Behaviour*> switches{objects[5]->AddComponent<RectMask2D>(), group, nested};
  const std::vector<GameObject*> kept{objects[3], objects[5], objects[7], objects[9]};
  for (int i = 0; i < 8; ++i) objects[1 + pick(objects.size() - 1)]->SetActive(false);
  scene.world.Step();

  for (int step = 0; step < 300; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    for (int change = 0; change < (step % 2 == 0 ? 1 : 3); ++change) {
      GameObject* target = objects[1 + pick(objects.size() - 1)];
      // Every other step switches one thing on or off, a change the lists take without a rebuild.
      constexpr int kSwitches[] = {0, 1, 2, 7};
      switch (step % 2 == 0 ? kSwitches[pick(4)] : static_cast<int>(pick(10))) {
        case 9:
          // A nested canvas re-sorted: its own sorting order, or whether it draws on its own sorting.
          if (pick(2) == 0) own->SetSortingOrder(static_cast<int>(pick(9)) - 3);
          else nested->SetOverrideSorting(!nested->overrideSorting());
          nested->SetSortingOrder(static_cast<int>(pick(5)) - 2);
          break;
        case 8: {
          // A rect's own values: it and what lies below it move or change size.
          auto* rt = AsRectTransform(target->transform());
          if (pick(2) == 0) rt->SetAnchoredPosition({static_cast<float>(pick(300)), static_cast<float>(pick(300))});
          else rt->SetSizeDelta({static_cast<float>(10 + pick(90)), static_cast<float>(10 + pick(90))});
          break;
        }
        case 0:
        case 1:
          target->SetActive(!target->activeSelf());
          break;
        case 2: {
          Graphic* g = graphics[pick(graphics.size())];
          if (g) g->SetEnabled(!g->enabled());
          break;
        }
        case 3: {
          GameObject* parent = objects[pick(objects.size())];
          if (!Below(parent, target)) target->SetParent(parent, false);
          break;
        }
        case 4:
          target->SetSiblingIndex(static_cast<int>(pick(static_cast<size_t>(target->parent()->childCount()))));
          break;
        case 5:
          add(target);
          break;
        case 7: {
          Behaviour* b = switches[pick(switches.size())];
          b->SetEnabled(!b->enabled());
          break;
        }
        case 6:
          // Small subtrees only, and never one with the canvases, mask or group, so the scene keeps its shape.
          if (std::any_of(kept.begin(), kept.end(), [&](GameObject* o) { return Below(o, target); }) ||
              std::count_if(objects.begin(), objects.end(), [&](GameObject* o) { return Below(o, target); }) > 4)
            break;
          for (size_t i = 1; i < objects.size(); ++i)
            if (Below(objects[i], target)) objects[i] = nullptr;
          for (Graphic*& g : graphics)
            if (g && !std::count(objects.begin(), objects.end(), g->gameObject())) g = nullptr;
          std::erase(objects, nullptr);
          Object::Destroy(target);
          scene.world.Step();
          break;
      }
    }
    const Seen incremental = Look(*scene.eventSystem, graphics);
    ExpectSortedByKeys(scene.root->gameObject(), CanvasSystem::Current().DrawOrder());
    // Subtree visits build on each other for a few steps before a build from scratch is compared.
    if (step % 4 != 3) continue;
    CanvasSystem::NoteStructureChanged();
    const Seen rebuilt = Look(*scene.eventSystem, graphics);
    ASSERT_EQ(incremental.items, rebuilt.items);
    ASSERT_EQ(incremental.hits, rebuilt.hits);
    ASSERT_EQ(incremental.depths, rebuilt.depths);
  }
}

TEST(CanvasSystemTest, ChangesUnderACanvasShowWhatAFullRebuildShows) {
  for (const uint32_t seed : {34u, 7u, 2026u}) RunSeededChanges(seed);
}

// A pooled element taken and moved last among its siblings, an element made, one destroyed, a graphic added
// and a nested canvas switched redo only their subtrees: the lists are not built whole again.
TEST(CanvasSystemTest, ChangesUnderAListedRectRedoOnlyItsSubtree) {
  UiScene scene(400, 400);
  RectTransform* list = Element(scene.world, "List", scene.root->gameObject(), {0, 0, 400, 400});
  std::vector<GameObject*> items;
  for (int i = 0; i < 5; ++i) {
    RectTransform* item = Element(scene.world, "Item" + std::to_string(i), list->gameObject(), {0, 40.0f * i, 40, 40});
    item->gameObject()->AddComponent<Image>();
    items.push_back(item->gameObject());
  }
  RectTransform* other = Element(scene.world, "Other", scene.root->gameObject(), {200, 0, 100, 100});
  other->gameObject()->AddComponent<Image>();
  auto* nested = Element(scene.world, "Nested", scene.root->gameObject(), {0, 0, 50, 50})->gameObject()->AddComponent<Canvas>();
  items[4]->SetActive(false);
  scene.world.Step();
  uint64_t builds = CanvasSystem::Current().WholeBuilds();

  const std::vector<std::function<void()>> changes{
      [&] {
        items[4]->SetActive(true);
        items[4]->transform()->SetAsFirstSibling();
      },
      [&] { Element(scene.world, "New", list->gameObject(), {0, 0, 10, 10})->gameObject()->AddComponent<Image>(); },
      [&] { Object::Destroy(items[1]); },
      [&] { items[2]->AddComponent<Image>(); },
      [&] { items[3]->transform()->SetParent(other, false); },
      [&] { nested->SetEnabled(false); },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE("change " + std::to_string(i));
    changes[i]();
    scene.world.Step();
    EXPECT_EQ(CanvasSystem::Current().WholeBuilds(), builds);
    const auto drawn = CanvasSystem::Current().DrawOrder();
    std::vector<const Graphic*> incremental;
    for (const DrawItem& d : drawn) incremental.push_back(d.graphic);
    CanvasSystem::NoteStructureChanged();
    std::vector<const Graphic*> rebuilt;
    for (const DrawItem& d : CanvasSystem::Current().DrawOrder()) rebuilt.push_back(d.graphic);
    EXPECT_EQ(incremental, rebuilt);
    ASSERT_EQ(CanvasSystem::Current().WholeBuilds(), builds + 1);
    scene.world.Step();
    ++builds;
  }
}

}  // namespace
}  // namespace tovak::engine
