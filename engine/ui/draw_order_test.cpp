// The canvas numbers its draw order again only where graphics were enabled or disabled, moves the items
// behind them as a block, inverts a moved rect only for the raycast that reads it, and marks layouts from
// its lists. These tests hold those answers against the ones a rebuild from scratch gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/ui_test_util.h"

namespace tovak::engine {
namespace {

using testing::Element;
using testing::UiScene;

template <class T>
std::vector<uint32_t> Bits(const T& value) {
  std::vector<uint32_t> bits(sizeof(T) / sizeof(uint32_t));
  std::memcpy(bits.data(), &value, sizeof(T));
  return bits;
}

// What the window, the event system and the graphics themselves read of the order.
struct Ordered {
  struct Item {
    const Graphic* graphic;
    const Canvas* canvas;
    int layer, order, depth, graphicDepth;
    std::vector<uint32_t> localToWorld, rect, clipRect;
    bool clipped;
    float alpha;
    bool operator==(const Item&) const = default;
  };
  struct Hit {
    const GameObject* object;
    int depth;
    std::vector<uint32_t> world;
    bool operator==(const Hit&) const = default;
  };
  std::vector<Item> items;
  std::vector<int> depths;  // Graphic::depth() of every graphic the test holds
  std::vector<Hit> hits;
};

Ordered Look(EventSystem& events, const std::vector<Image*>& images, const std::vector<Vector2>& points) {
  Ordered shown;
  for (const DrawItem& d : CanvasSystem::Current().DrawOrder())
    shown.items.push_back({d.graphic, d.canvas, d.sortingLayer, d.sortingOrder, d.depth, d.graphic->depth(),
                           Bits(d.localToWorld), Bits(d.rect), Bits(d.clipRect), d.clipped, d.alpha});
  for (const Image* image : images) shown.depths.push_back(image->depth());
  std::vector<RaycastResult> results;
  PointerEventData data;
  for (const Vector2 point : points) {
    data.position = point;
    events.RaycastAll(data, results);
    for (const RaycastResult& r : results) shown.hits.push_back({r.gameObject.get(), r.depth, Bits(r.worldPosition)});
    shown.hits.push_back({nullptr, -1, {}});
  }
  return shown;
}

// A board with a pool of 100 chips side by side (inactive, taken in batches as a drop takes them) among
// other images, a nested canvas, a canvas group and a mask; then a seeded run of what a round does to
// them: batches taken, chips returned as they land, chips moving and turning every frame, chips moved
// among their siblings or to another parent, graphics toggled, raycast targets flipped and the nested
// canvas re-sorted. Every step runs a frame and reads the kept order and the hits at seeded points; every
// few steps they must equal those of a rebuild from scratch, bit for bit.
void RunSeededRound(uint32_t seed) {
  SCOPED_TRACE("seed " + std::to_string(seed));
  UiScene scene(500, 500);
  std::mt19937 random(seed);
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  auto value = [&](int low, int high) { return static_cast<float>(low + static_cast<int>(pick(static_cast<size_t>(high - low + 1)))); };
  auto rect = [&] { return Rect{value(0, 400), value(0, 400), value(10, 120), value(10, 120)}; };

  std::vector<GameObject*> parents{scene.root->gameObject()};
  std::vector<Image*> images;
  std::vector<GameObject*> chips;
  auto addImage = [&](GameObject* parent) {
    RectTransform* rt = Element(scene.world, "E" + std::to_string(images.size()), parent, rect());
    auto* image = rt->gameObject()->AddComponent<Image>();
    image->raycastTarget = pick(5) != 0;
    images.push_back(image);
    return rt->gameObject();
  };
  for (int i = 0; i < 12; ++i) parents.push_back(addImage(parents[pick(parents.size())]));
  GameObject* board = parents[1 + pick(parents.size() - 1)];
  for (int i = 0; i < 100; ++i) {
    GameObject* chip = addImage(board);
    chip->SetActive(false);
    chips.push_back(chip);
  }
  for (int i = 0; i < 12; ++i) parents.push_back(addImage(parents[pick(parents.size())]));
  auto* nested = parents[3]->AddComponent<Canvas>();
  nested->SetOverrideSorting(true);
  parents[3]->AddComponent<GraphicRaycaster>();
  parents[5]->AddComponent<CanvasGroup>()->alpha = 0.5f;
  parents[7]->AddComponent<RectMask2D>();
  std::vector<Vector2> points;
  for (int i = 0; i < 40; ++i) points.push_back({value(0, 499), value(0, 499)});
  scene.world.Step();

  for (int step = 0; step < 240; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    for (GameObject* chip : chips) {
      if (!chip->activeSelf() || pick(3) == 0) continue;
      auto* rt = AsRectTransform(chip->transform());
      rt->SetAnchoredPosition(rt->anchoredPosition() + Vector2{value(-9, 9), value(-9, 9)});
      if (pick(4) == 0) rt->SetLocalRotation(Quaternion::Euler(0, 0, value(0, 359)));
    }
    for (int change = 0; change < 1 + static_cast<int>(pick(3)); ++change) {
      GameObject* chip = chips[pick(chips.size())];
      Image* image = images[pick(images.size())];
      switch (pick(8)) {
        case 0: {  // a drop: a run of pooled chips taken in a row
          size_t count = 1 + pick(100);
          for (size_t k = pick(chips.size()); k < chips.size() && count > 0; ++k)
            if (!chips[k]->activeSelf()) {
              chips[k]->SetActive(true);
              --count;
            }
          break;
        }
        case 1:  // chips returned as they land
          for (GameObject* c : chips)
            if (c->activeSelf() && pick(6) == 0) c->SetActive(false);
          break;
        case 2: chip->transform()->SetSiblingIndex(static_cast<int>(pick(static_cast<size_t>(chip->parent()->childCount())))); break;
        case 3: chip->transform()->SetParent((pick(2) == 0 ? board : parents[pick(parents.size())])->transform(), false); break;
        case 4: image->SetEnabled(!image->enabled()); break;
        case 5: image->gameObject()->SetActive(!image->gameObject()->activeSelf()); break;
        case 6: image->raycastTarget = !image->raycastTarget; break;
        case 7: nested->SetSortingOrder(static_cast<int>(pick(5)) - 2); break;
      }
    }
    scene.world.Step();
    const Ordered kept = Look(*scene.eventSystem, images, points);
    if (step % 3 != 2) continue;  // the kept answers build on each other between the checks
    CanvasSystem::NoteStructureChanged();
    const Ordered fresh = Look(*scene.eventSystem, images, points);
    ASSERT_EQ(kept.items, fresh.items);
    ASSERT_EQ(kept.depths, fresh.depths);
    ASSERT_EQ(kept.hits, fresh.hits);
  }
}

TEST(DrawOrderTest, APooledRoundKeepsTheOrderDepthsAndHitsARebuildGives) {
  for (const uint32_t seed : {5u, 34u, 2026u}) RunSeededRound(seed);
}

// A canvas with many idle pooled copies is searched through the drawn items, one without them through its
// own list: with the pool there and after it is gone, the same graphics are hit at the same depths.
TEST(DrawOrderTest, IdleCopiesLeaveTheHitsAsTheyAre) {
  for (const uint32_t seed : {8u, 41u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    UiScene scene(500, 500);
    std::mt19937 random(seed);
    auto value = [&](int low, int high) { return static_cast<float>(low + static_cast<int>(random() % static_cast<uint32_t>(high - low + 1))); };
    std::vector<GameObject*> objects{scene.root->gameObject()};
    std::vector<Image*> images;
    for (int i = 0; i < 30; ++i) {
      RectTransform* rt = Element(scene.world, "E" + std::to_string(i), objects[random() % std::min<size_t>(objects.size(), 12)],
                                  {value(0, 200), value(0, 200), value(40, 200), value(40, 200)});
      if (i % 4 == 1) rt->SetLocalRotation(Quaternion::Euler(0, 0, value(0, 359)));
      images.push_back(rt->gameObject()->AddComponent<Image>());
      images.back()->raycastTarget = i % 5 != 0;
      objects.push_back(rt->gameObject());
    }
    objects[4]->AddComponent<Canvas>()->SetOverrideSorting(true);
    objects[4]->AddComponent<GraphicRaycaster>();
    objects[9]->AddComponent<RectMask2D>();
    GameObject* pool = Element(scene.world, "Pool", scene.root->gameObject(), {0, 0, 500, 500})->gameObject();
    for (int i = 0; i < 60; ++i) {
      RectTransform* rt = Element(scene.world, "Idle" + std::to_string(i), pool, {value(0, 400), value(0, 400), 60, 60});
      rt->gameObject()->AddComponent<Image>();
      rt->gameObject()->SetActive(false);
    }
    std::vector<Vector2> points;
    for (int i = 0; i < 60; ++i) points.push_back({value(0, 499), value(0, 499)});
    scene.world.Step();
    const Ordered withPool = Look(*scene.eventSystem, images, points);
    Object::Destroy(pool);
    scene.world.Step();
    const Ordered without = Look(*scene.eventSystem, images, points);
    EXPECT_EQ(withPool.hits, without.hits);
    EXPECT_EQ(withPool.depths, without.depths);
    EXPECT_GT(std::count_if(withPool.hits.begin(), withPool.hits.end(), [](const Ordered::Hit& h) { return h.object; }), 20);
  }
}

// Whether marking a rect leaves a layout pending, with the lists holding the objects and without: a layout
// group above, a fitter on the rect itself, either disabled, and a fitter added after the lists were made.
TEST(DrawOrderTest, LayoutMarksFromTheListsAreThoseOfTheObjects) {
  struct Case {
    const char* name;
    bool group, groupEnabled, fitter, fitterEnabled, fitterAddedLater;
    bool pending;
  };
  const Case cases[] = {
      {"nothing", false, false, false, false, false, false},
      {"live group above", true, true, false, false, false, true},
      {"disabled group above", true, false, false, false, false, false},
      {"live fitter", false, false, true, true, false, true},
      {"disabled fitter", false, false, true, false, false, false},
      {"fitter added after listing", false, false, true, true, true, true},
  };
  for (const Case& c : cases) {
    for (const bool listed : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (listed ? ", listed" : ", not listed"));
      UiScene scene(500, 500);
      RectTransform* panel = Element(scene.world, "Panel", scene.root->gameObject(), {0, 0, 200, 200});
      RectTransform* item = Element(scene.world, "Item", panel->gameObject(), {0, 0, 50, 50});
      item->gameObject()->AddComponent<Image>();
      if (c.group) panel->gameObject()->AddComponent<HorizontalLayoutGroup>()->SetEnabled(c.groupEnabled);
      const auto addFitter = [&] { item->gameObject()->AddComponent<ContentSizeFitter>()->SetEnabled(c.fitterEnabled); };
      if (c.fitter && !c.fitterAddedLater) addFitter();
      scene.world.Step();
      if (c.fitterAddedLater) addFitter();
      CanvasSystem& system = CanvasSystem::Current();
      system.Update();
      ASSERT_FALSE(system.HasPendingLayout());
      if (!listed) CanvasSystem::NoteStructureChanged();
      system.MarkLayoutForRebuild(item);
      EXPECT_EQ(system.HasPendingLayout(), c.pending);
    }
  }
}

}  // namespace
}  // namespace tovak::engine
