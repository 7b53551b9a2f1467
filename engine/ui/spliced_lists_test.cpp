// A canvas keeps its element lists through subtrees of every size taken in from a pool and put back,
// moved, grown and shrunk under rects at every depth, with graphics, objects and nested canvases toggled
// and components added and taken away between: after every frame each list, the draw order, the geometry
// and the hits are those of a whole build, bit for bit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/ui_test_util.h"

namespace tovak::engine {

// Every list of the system as plain numbers, one section per list.
struct CanvasListsProbe {
  using Section = std::pair<const char*, std::vector<uint64_t>>;

  // Flattens the system's lists into numbers so that two states can be compared with plain
  // equality. It reads what is stored, so the caller runs DrawOrder first.
  static std::vector<Section> Read(const CanvasSystem& s) {
    std::vector<Section> out;
    out.reserve(16);  // the sections are filled through references
    // Returns a reference into out. The nodes and geometry sections are filled side by side, so
    // out must not reallocate: the twelve sections fit the 16 reserved, and growing past 16 would
    // leave earlier references dangling.
    const auto section = [&](const char* name) -> std::vector<uint64_t>& { return out.emplace_back(name, std::vector<uint64_t>{}).second; };
    // Addresses can be compared because both reads see the same living objects within one frame.
    const auto ptr = [](const void* p) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)); };
    // Widened with its sign, so -1 becomes all ones and cannot equal a real index.
    const auto num = [](int x) { return static_cast<uint64_t>(static_cast<int64_t>(x)); };
    // Copies raw words instead of comparing floats, so 0 and -0 differ while a NaN equals the same
    // NaN. The size of the value must be a multiple of 4 bytes, or the copy would overrun words.
    const auto bits = [](std::vector<uint64_t>& v, const auto& value) {
      uint32_t words[sizeof(value) / sizeof(uint32_t)];
      std::memcpy(words, &value, sizeof(value));
      for (const uint32_t w : words) v.push_back(w);
    };
    auto& nodes = section("nodes");
    auto& geometry = section("geometry");
    for (const CanvasSystem::Node& n : s.nodes_) {
      // ListedNode goes from the rect back to its node, so the reverse lookup is compared along
      // with the links.
      for (const int x : {n.parent, n.inCanvas, n.inFilterHead, n.inGroupHead, n.inClipNode, n.filterHead, n.groupHead,
                          n.clipNode, n.firstChild, n.lastChild, n.nextSibling, n.firstPart, n.partCount, n.firstComponent,
                          n.componentCount, n.end, s.ListedNode(n.rect)})
        nodes.push_back(num(x));
      for (const int x : n.first) nodes.push_back(num(x));
      nodes.push_back(ptr(n.rect));
      nodes.push_back(ptr(n.object));
      bits(geometry, n.local);
      bits(geometry, n.world);
    }
    auto& canvases = section("canvases");
    // CanvasIndexOf is compared for the same reason: it leads from the canvas back to its entry.
    for (const CanvasSystem::CanvasEntry& c : s.canvases_)
      for (const uint64_t x : {ptr(c.canvas), num(c.node), num(c.layer), num(c.order), num(c.root), num(c.firstGraphic),
                               num(c.graphicCount), num(s.CanvasIndexOf(*c.canvas))})
        canvases.push_back(x);
    auto& graphics = section("graphics");
    for (const CanvasSystem::GraphicEntry& g : s.graphics_)
      for (const uint64_t x : {ptr(g.graphic), num(g.node), num(g.canvas), num(g.drawIndex), num(g.live),
                               num(s.Lists(*g.graphic)), num(g.graphic->depth())})
        graphics.push_back(x);
    auto& filters = section("filters");
    for (const CanvasSystem::FilterEntry& f : s.filters_)
      for (const uint64_t x : {ptr(f.filter), ptr(f.group), ptr(f.mask), num(f.node), num(f.next)}) filters.push_back(x);
    auto& groups = section("groups");
    for (const CanvasSystem::GroupEntry& g : s.groups_)
      for (const uint64_t x : {ptr(g.group), num(g.node), num(g.next)}) groups.push_back(x);
    auto& sizes = section("size watches");
    for (const CanvasSystem::SizeWatch& w : s.size_watches_) {
      sizes.push_back(num(w.node));
      sizes.push_back(ptr(w.handler));
    }
    auto& selectables = section("selectables");
    // The two arrays run in parallel, so one index reads a selectable and its node.
    for (size_t i = 0; i < s.selectables_.size(); ++i) {
      selectables.push_back(ptr(s.selectables_[i]));
      selectables.push_back(num(s.selectable_nodes_[i]));
    }
    auto& layout = section("layout groups and parts");
    for (const LayoutGroup* l : s.layout_groups_) layout.push_back(ptr(l));
    for (const LayoutPart& p : s.layout_parts_) layout.push_back(ptr(p.component));
    auto& components = section("components");
    for (const CanvasSystem::SeenComponent& c : s.node_components_) {
      components.push_back(ptr(c.component));
      components.push_back(ptr(c.type));
    }
    auto& order = section("draw order lists");
    for (const int x : s.graphics_by_canvas_) order.push_back(num(x));
    for (const int x : s.sorted_graphics_) order.push_back(num(x));
    // Read by graphic index and only as far as there are graphics; anything stored beyond that is
    // not compared.
    for (size_t i = 0; i < s.graphics_.size(); ++i) order.push_back(num(s.sorted_place_[i]));
    for (const auto* list : {&s.canvas_by_key_, &s.canvas_run_, &s.run_starts_})
      for (const int x : *list) order.push_back(num(x));
    auto& items = section("draw items");
    items.push_back(s.draw_count_);
    // Stops at draw_count_, so items that may lie past it in draw_ cannot cause a difference.
    for (size_t k = 0; k < s.draw_count_; ++k) {
      const DrawItem& d = s.draw_[k];
      for (const uint64_t x : {ptr(d.graphic), ptr(d.canvas), num(d.sortingLayer), num(d.sortingOrder), num(d.depth),
                               num(d.clipped), num(s.draw_entries_[k])})
        items.push_back(x);
      bits(items, d.localToWorld);
      bits(items, d.rect);
      bits(items, d.alpha);
      bits(items, d.clipRect);
    }
    return out;
  }
};

namespace {

using testing::Element;
using testing::UiScene;

// One raycast result. The world position is held as raw words so that the default comparison is
// exact to the bit.
struct Hit {
  const GameObject* object;
  int depth;
  std::vector<uint32_t> world;
  bool operator==(const Hit&) const = default;
};

// Keeps the results in the order RaycastAll gives them, so a change in hit order is a difference
// too.
std::vector<Hit> HitsAt(EventSystem& events, const std::vector<Vector2>& points) {
  std::vector<Hit> hits;
  std::vector<RaycastResult> results;
  PointerEventData data;
  for (const Vector2 point : points) {
    data.position = point;
    events.RaycastAll(data, results);
    for (const RaycastResult& r : results) {
      std::vector<uint32_t> world(3);
      std::memcpy(world.data(), &r.worldPosition, sizeof(Vector3));
      hits.push_back({r.gameObject.get(), r.depth, world});
    }
    // Marks the end of a point. Without it, a hit at the first point and none at the second would
    // look the same as none at the first and that hit at the second.
    hits.push_back({nullptr, -1, {}});
  }
  return hits;
}

// Walks up the parents and counts the object itself as within; a null object gives false.
bool Within(const GameObject* object, const GameObject* root) {
  for (const GameObject* o = object; o; o = o->parent())
    if (o == root) return true;
  return false;
}

void RunSeededSplices(uint32_t seed, int nestedCount) {
  SCOPED_TRACE("seed " + std::to_string(seed) + ", nested canvases " + std::to_string(nestedCount));
  UiScene scene(600, 600);
  std::mt19937 random(seed);
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  auto value = [&](int low, int high) { return static_cast<float>(low + static_cast<int>(pick(static_cast<size_t>(high - low + 1)))); };
  auto rect = [&] { return Rect{value(0, 500), value(0, 500), value(10, 150), value(10, 150)}; };

  // Rects on the canvas and in the pool (a plain object off every canvas); `rects` holds both.
  GameObject* pool = scene.world.Create("Pool");
  pool->AddComponent<RectTransform>();
  std::vector<GameObject*> rects;
  int made = 0;
  auto addRect = [&](GameObject* parent) {
    GameObject* object = Element(scene.world, "R" + std::to_string(made++), parent, rect())->gameObject();
    if (pick(4) != 0) object->AddComponent<Image>()->raycastTarget = pick(4) != 0;
    switch (pick(12)) {
      case 0: object->AddComponent<CanvasGroup>()->alpha = 0.5f; break;
      case 1: object->AddComponent<RectMask2D>(); break;
      case 2: object->AddComponent<Button>(); break;
      case 3: object->AddComponent<HorizontalLayoutGroup>(); break;
      default: break;
    }
    rects.push_back(object);
    return object;
  };
  // A subtree of 1 to 12 rects under `parent`.
  auto addSubtree = [&](GameObject* parent) {
    std::vector<GameObject*> subtree{addRect(parent)};
    for (size_t n = pick(12); n > 0; --n) subtree.push_back(addRect(subtree[pick(subtree.size())]));
    return subtree.front();
  };
  auto onCanvas = [&](const GameObject* o) { return Within(o, scene.root->gameObject()); };
  auto anyRect = [&](bool canvasOnly) {
    for (int tries = 0; tries < 64; ++tries) {
      GameObject* o = rects[pick(rects.size())];
      if (!canvasOnly || onCanvas(o)) return o;
    }
    return addSubtree(scene.root->gameObject());
  };
  auto target = [&](const GameObject* moving) {
    // A rect on the canvas outside the moving subtree, or the canvas itself.
    for (;;) {
      GameObject* o = pick(40) == 0 ? scene.root->gameObject() : anyRect(true);
      if (!Within(o, moving)) return o;
    }
  };

  // A few panels under the canvas hold the rest, so that most changes happen below the canvas's own rect.
  for (int i = 0; i < 3; ++i) addRect(scene.root->gameObject());
  for (int i = 0; i < 30; ++i) addSubtree(anyRect(true));
  for (int i = 0; i < 8; ++i) addSubtree(pool);
  // Nested canvases; with more than one their sortings put their graphics before, between or after the
  // others', so that a round's splices lie apart in the draw order with gaps between them.
  std::vector<GameObject*> nestedObjects;
  std::vector<Canvas*> nestedCanvases;
  for (int i = 0; i < nestedCount; ++i) {
    GameObject* o = anyRect(true);
    if (o->GetComponent<Canvas>()) continue;
    auto* c = o->AddComponent<Canvas>();
    c->SetOverrideSorting(true);
    if (i > 0) c->SetSortingOrder(i % 2 == 0 ? -i : i);
    o->AddComponent<GraphicRaycaster>();
    nestedObjects.push_back(o);
    nestedCanvases.push_back(c);
  }
  const auto holdsNested = [&](const GameObject* o) {
    return std::any_of(nestedObjects.begin(), nestedObjects.end(), [&](const GameObject* n) { return Within(n, o); });
  };
  std::vector<Vector2> points;
  for (int i = 0; i < 24; ++i) points.push_back({value(0, 599), value(0, 599)});
  scene.world.Step();

  for (int frame = 0; frame < 160; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    // A few rounds of changes, each brought into the lists by a raycast in the middle of the frame.
    for (size_t round = 1 + pick(3); round > 0; --round) {
      for (size_t change = 1 + pick(3); change > 0; --change) {
        switch (pick(14)) {
          case 0:
          case 1: {  // a pooled subtree taken onto the canvas
            GameObject* taken = pool->childCount() > 0 ? pool->GetChild(static_cast<int>(pick(static_cast<size_t>(pool->childCount()))))
                                                       : addSubtree(pool);
            GameObject* parent = target(taken);
            taken->transform()->SetParent(parent->transform(), false);
            taken->transform()->SetSiblingIndex(static_cast<int>(pick(static_cast<size_t>(parent->childCount()))));
            break;
          }
          case 2: {  // a subtree put back into the pool
            GameObject* o = anyRect(true);
            o->transform()->SetParent(pool->transform(), false);
            break;
          }
          case 3: {  // a subtree moved to another rect
            GameObject* o = anyRect(true);
            o->transform()->SetParent(target(o)->transform(), false);
            break;
          }
          case 4: addSubtree(pick(3) == 0 ? pool : anyRect(true)); break;  // grown
          case 5: {  // shrunk: the subtree goes at the end of the frame
            GameObject* o = anyRect(false);
            if (holdsNested(o)) break;
            std::erase_if(rects, [&](const GameObject* r) { return Within(r, o); });
            Object::Destroy(o);
            if (rects.empty()) addSubtree(pool);
            break;
          }
          case 6:
            if (auto* image = anyRect(false)->GetComponent<Image>()) image->SetEnabled(!image->enabled());
            break;
          case 7: {
            GameObject* o = anyRect(false);
            o->SetActive(!o->activeSelf());
            break;
          }
          case 8: {
            if (pick(4) != 0) break;
            Canvas* nested = nestedCanvases.size() == 1 ? nestedCanvases[0] : nestedCanvases[pick(nestedCanvases.size())];
            if (pick(3) == 0) nested->SetEnabled(!nested->enabled());
            else nested->SetSortingOrder(static_cast<int>(pick(5)) - 2);
            break;
          }
          case 9: {
            auto* rt = AsRectTransform(anyRect(false)->transform());
            rt->SetAnchoredPosition(rt->anchoredPosition() + Vector2{value(-20, 20), value(-20, 20)});
            break;
          }
          case 10: {  // an active object given a component, or one of its own taken away at the frame's end
            // (one added to an inactive object is listed when the object is activated)
            GameObject* o = anyRect(true);
            if (!o->activeInHierarchy()) break;
            if (auto* group = o->GetComponent<CanvasGroup>()) {
              Object::Destroy(group);
            } else if (auto* image = o->GetComponent<Image>(); image && pick(2) == 0) {
              Object::Destroy(image);
            } else if (!image) {
              o->AddComponent<Image>();
            } else {
              o->AddComponent<CanvasGroup>()->blocksRaycasts = pick(2) == 0;
            }
            break;
          }
          default: {
            GameObject* o = anyRect(true);
            if (o->parent()) o->transform()->SetSiblingIndex(static_cast<int>(pick(static_cast<size_t>(o->parent()->childCount()))));
            break;
          }
        }
      }
      if (pick(2) == 0) HitsAt(*scene.eventSystem, {points[pick(points.size())]});
      else CanvasSystem::Current().EnsureGeometry();
    }
    scene.world.Step();
    CanvasSystem& system = CanvasSystem::Current();
    system.DrawOrder();
    const std::vector<CanvasListsProbe::Section> kept = CanvasListsProbe::Read(system);
    const std::vector<Hit> keptHits = HitsAt(*scene.eventSystem, points);
    CanvasSystem::NoteStructureChanged();
    system.DrawOrder();
    const std::vector<CanvasListsProbe::Section> fresh = CanvasListsProbe::Read(system);
    ASSERT_EQ(kept.size(), fresh.size());
    for (size_t i = 0; i < kept.size(); ++i) {
      const auto& [a, b] = std::pair(kept[i].second, fresh[i].second);
      const size_t at = static_cast<size_t>(std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(std::min(a.size(), b.size())), b.begin()).first - a.begin());
      ASSERT_EQ(a, b) << kept[i].first << ", first difference at value " << at << " sizes " << a.size() << " " << b.size();
    }
    ASSERT_EQ(keptHits, HitsAt(*scene.eventSystem, points));
  }
}

// A canvas nested below a rect becomes a root canvas when an ancestor of it is moved off every canvas, and a
// root canvas carried under a listed rect by an ancestor becomes a nested one: its graphic is drawn, once,
// either way.
TEST(SplicedListsTest, ACanvasCarriedOffAndOntoACanvasByAnAncestorIsListedOnce) {
  UiScene scene(400, 400);
  GameObject* holder = Element(scene.world, "Holder", scene.root->gameObject(), {0, 0, 200, 200})->gameObject();
  GameObject* carrier = Element(scene.world, "Carrier", holder, {10, 10, 100, 100})->gameObject();
  GameObject* inner = Element(scene.world, "Inner", carrier, {0, 0, 50, 50})->gameObject();
  inner->AddComponent<Canvas>();
  Image* image = inner->AddComponent<Image>();
  GameObject* off = scene.world.Create("Off");
  off->AddComponent<RectTransform>();
  scene.world.Step();
  // 0 would mean that the graphic was lost, 2 that it was listed twice.
  const auto drawnTimes = [&] {
    int n = 0;
    for (const DrawItem& d : CanvasSystem::Current().DrawOrder()) n += d.graphic == image;
    return n;
  };
  ASSERT_EQ(drawnTimes(), 1);
  // Goes off and back twice, so the second round starts from lists that have already been through
  // both moves.
  for (GameObject* parent : {off, holder, off, holder}) {
    carrier->transform()->SetParent(parent->transform(), false);
    scene.world.Step();
    EXPECT_EQ(drawnTimes(), 1);
    EXPECT_EQ(image->canvas()->isRootCanvas(), parent == off);
  }
}

TEST(SplicedListsTest, SubtreesMovedGrownAndShrunkKeepTheListsAWholeBuildMakes) {
  for (const uint32_t seed : {3u, 34u}) RunSeededSplices(seed, 1);
}

// Splices of one round in the runs of several canvases' sortings: each leaves the draw order a whole build
// gives, whichever runs lie between them.
TEST(SplicedListsTest, SplicesAcrossTheRunsOfSeveralCanvasSortingsKeepTheListsAWholeBuildMakes) {
  for (const uint32_t seed : {5u, 77u}) RunSeededSplices(seed, 3);
}

}  // namespace
}  // namespace tovak::engine
