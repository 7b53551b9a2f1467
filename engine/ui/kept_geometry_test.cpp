// The canvas keeps each element's geometry and each graphic's mesh between updates and redoes only what a
// change reaches. These tests hold the kept answers against ones computed from scratch.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/ui/canvas_system.h"
#include "engine/ui/mask.h"
#include "engine/ui/ui_test_util.h"

namespace tovak::engine {
namespace {

using testing::Element;
using testing::UiScene;

// Bits, so that a kept answer that differs in the last place (or in a zero's sign) does not pass.
std::array<uint32_t, 16> Bits(const Matrix4x4& m) {
  std::array<uint32_t, 16> bits;
  std::memcpy(bits.data(), &m, sizeof(bits));
  return bits;
}
std::array<uint32_t, 4> Bits(const Rect& r) {
  std::array<uint32_t, 4> bits;
  std::memcpy(bits.data(), &r, sizeof(bits));
  return bits;
}

// What the window and the event system read: every drawn item's geometry and mesh, and the hits at a
// grid of screen points.
struct Shown {
  struct Item {
    const Graphic* graphic;
    int depth;
    std::array<uint32_t, 16> localToWorld;
    std::array<uint32_t, 4> rect, clipRect;
    bool clipped;
    float alpha;
    std::vector<float> mesh;  // positions, colours and texture coordinates
    bool operator==(const Item&) const = default;
  };
  struct Hit {
    const GameObject* object;
    int depth;
    float x, y;
    bool operator==(const Hit&) const = default;
  };
  std::vector<Item> items;
  std::vector<Hit> hits;
};

std::vector<float> MeshValues(Graphic& g) {
  std::vector<float> values;
  for (const UIVertex& v : g.mesh().vertices)
    values.insert(values.end(), {v.position.x, v.position.y, v.position.z, v.color.r, v.color.g, v.color.b, v.color.a,
                                 v.uv0.x, v.uv0.y});
  return values;
}

Shown Look(EventSystem& events) {
  Shown shown;
  for (const DrawItem& d : CanvasSystem::Current().DrawOrder())
    shown.items.push_back({d.graphic, d.depth, Bits(d.localToWorld), Bits(d.rect), Bits(d.clipRect), d.clipped, d.alpha,
                           MeshValues(*d.graphic)});
  std::vector<RaycastResult> results;
  PointerEventData data;
  for (float x = 3; x < 500; x += 29) {
    for (float y = 3; y < 500; y += 31) {
      data.position = {x, y};
      events.RaycastAll(data, results);
      for (const RaycastResult& r : results) shown.hits.push_back({r.gameObject.get(), r.depth, r.worldPosition.x, r.worldPosition.y});
      shown.hits.push_back({nullptr, -1, 0, 0});
    }
  }
  return shown;
}

// The same UI computed from scratch: the element lists and every rect rebuilt, every mesh filled again.
Shown LookAfresh(EventSystem& events) {
  CanvasSystem::NoteStructureChanged();
  for (const DrawItem& d : CanvasSystem::Current().DrawOrder()) d.graphic->Rebuild();
  return Look(events);
}

// A scaled root canvas with a nested canvas, a mask, rotated and scaled rects and images of every type,
// then a seeded run of the changes a game makes: graphics enabled and disabled, objects activated, rects
// moved, resized, rotated and scaled (also to the values they have), recoloured, sprites and image types
// swapped, reparented with and without keeping their place, and the canvases' scale changed. Each step
// runs a frame; every few steps the kept answers must be those computed from scratch.
void RunSeededChanges(uint32_t seed) {
  SCOPED_TRACE("seed " + std::to_string(seed));
  UiScene scene(500, 500);
  auto* scaler = scene.root->gameObject()->AddComponent<CanvasScaler>();
  std::mt19937 random(seed);
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  auto value = [&](int low, int high) { return static_cast<float>(low + static_cast<int>(pick(static_cast<size_t>(high - low + 1)))); };
  const auto texture = std::make_shared<Texture2D>(Texture2D{"sheet", 256, 256});
  std::vector<SpritePtr> sprites{nullptr};
  for (int i = 0; i < 4; ++i) {
    auto sprite = std::make_shared<Sprite>(*Sprite::Create(texture, {64.0f * i, 0, 64, 32}, {0.5f, 0.5f}, 100, "s" + std::to_string(i)));
    sprite->border = {8, 4, 8, 4};
    sprites.push_back(sprite);
  }
  std::vector<GameObject*> objects{scene.root->gameObject()};
  std::vector<Image*> images;
  for (int i = 0; i < 30; ++i) {
    GameObject* parent = objects[pick(objects.size())];
    RectTransform* rt = Element(scene.world, "E" + std::to_string(i), parent, {value(0, 300), value(0, 300), value(10, 90), value(10, 90)});
    if (i % 3 == 0) rt->SetAnchorMax({1, 1});  // stretched: follows its parent's size
    if (i % 4 == 1) rt->SetPivot({0.5f, 0.5f});
    auto* image = rt->gameObject()->AddComponent<Image>();
    image->SetSprite(sprites[pick(sprites.size())]);
    images.push_back(image);
    objects.push_back(rt->gameObject());
  }
  auto* nested = objects[4]->AddComponent<Canvas>();
  nested->SetOverrideSorting(true);
  objects[4]->AddComponent<GraphicRaycaster>();
  objects[6]->AddComponent<RectMask2D>();
  scene.world.Step();
  ASSERT_EQ(Look(*scene.eventSystem).items, LookAfresh(*scene.eventSystem).items);

  for (int step = 0; step < 400; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    for (int change = 0; change < 1 + static_cast<int>(pick(3)); ++change) {
      const size_t index = pick(images.size());
      Image* image = images[index];
      GameObject* target = objects[index + 1];
      auto* rt = AsRectTransform(target->transform());
      switch (pick(11)) {
        case 0: image->SetEnabled(!image->enabled()); break;
        case 1: target->SetActive(!target->activeSelf()); break;
        case 2:
          if (pick(3) == 0) rt->SetLocalPosition(rt->localPosition());  // reported, nothing moves
          else rt->SetAnchoredPosition({value(-50, 300), value(-50, 300)});
          break;
        case 3: rt->SetSizeDelta({value(0, 120), value(0, 120)}); break;
        case 4:
          if (pick(2) == 0) rt->SetLocalRotation(pick(2) == 0 ? rt->localRotation() : Quaternion::Euler(0, 0, value(0, 359)));
          else rt->SetLocalScale(pick(2) == 0 ? rt->localScale() : Vector3{value(1, 4) / 2, value(1, 4) / 2, 1});
          break;
        case 5: image->color = Color{value(0, 4) / 4, value(0, 4) / 4, value(0, 4) / 4, value(1, 4) / 4}; break;
        case 6:
          if (pick(2) == 0) image->SetSprite(sprites[pick(sprites.size())]);
          else image->SetOverrideSprite(sprites[pick(sprites.size())]);
          break;
        case 7:
          image->type = static_cast<Image::Type>(pick(4));
          image->fillMethod = static_cast<Image::FillMethod>(pick(5));
          image->SetFillAmount(value(0, 8) / 8);
          break;
        case 8: {
          GameObject* parent = objects[pick(objects.size())];
          bool below = false;
          for (const GameObject* o = parent; o; o = o->parent()) below = below || o == target;
          if (!below) target->transform()->SetParent(parent->transform(), pick(2) == 0);
          break;
        }
        case 9: target->transform()->SetSiblingIndex(static_cast<int>(pick(static_cast<size_t>(target->parent()->childCount())))); break;
        case 10:
          if (pick(2) == 0) scaler->scaleFactor = value(2, 5) / 4;
          else nested->SetSortingOrder(static_cast<int>(pick(5)) - 2);
          break;
      }
    }
    scene.world.Step();
    if (step % 3 != 2) continue;  // the kept answers build on each other between the checks
    const Shown kept = Look(*scene.eventSystem);
    const Shown fresh = LookAfresh(*scene.eventSystem);
    ASSERT_EQ(kept.items, fresh.items);
    ASSERT_EQ(kept.hits, fresh.hits);
  }
}

TEST(KeptGeometryTest, KeptRectsAndMeshesAreWhatAComputationFromScratchGives) {
  for (const uint32_t seed : {1u, 34u, 2027u}) RunSeededChanges(seed);
}

// A list that moves a row to its end every frame (a history of wins) while chips elsewhere move and the
// list's rows, and the stretched images in them, are resized in the same frames: the rects reported
// while the reorder waits, and the sizes it brings, are all taken.
TEST(KeptGeometryTest, RectsMovedAndResizedWhileAListIsReorderedAreWhatAComputationFromScratchGives) {
  UiScene scene(500, 500);
  RectTransform* list = Element(scene.world, "List", scene.root->gameObject(), {300, 0, 200, 500});
  std::vector<RectTransform*> rows;
  for (int i = 0; i < 6; ++i) {
    RectTransform* row = Element(scene.world, "Row", list->gameObject(), {0, 60.0f * i, 200, 50});
    row->gameObject()->AddComponent<Image>();
    RectTransform* fill = Element(scene.world, "Fill", row->gameObject(), {4, 4, -8, -8});
    fill->SetAnchorMax({1, 1});  // follows the row's size
    fill->gameObject()->AddComponent<Image>();
    rows.push_back(row);
  }
  std::vector<RectTransform*> chips;
  for (int i = 0; i < 4; ++i) chips.push_back(Element(scene.world, "Chip", scene.root->gameObject(), {20, 20, 24, 24}));
  for (RectTransform* chip : chips) chip->gameObject()->AddComponent<Image>();
  scene.world.Step();
  std::mt19937 random(34);
  for (int frame = 0; frame < 60; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const float f = static_cast<float>(frame);
    // The order of the changes within a frame varies: before and after the reorder is reported.
    const bool movesFirst = random() % 2 == 0;
    const auto moves = [&] {
      for (size_t c = 0; c < chips.size(); ++c) chips[c]->SetAnchoredPosition({20 + 3 * f, 20 + 50.0f * static_cast<float>(c) + f});
      rows[random() % rows.size()]->SetSizeDelta({static_cast<float>(150 + random() % 50), static_cast<float>(30 + random() % 30)});
    };
    if (movesFirst) moves();
    list->GetChild(static_cast<int>(random() % rows.size()))->SetAsLastSibling();
    if (!movesFirst) moves();
    const uint64_t wholeBuilds = CanvasSystem::Current().WholeBuilds();
    scene.world.Step();
    EXPECT_EQ(CanvasSystem::Current().WholeBuilds(), wholeBuilds);  // the reorder is a visit of the list
    const Shown kept = Look(*scene.eventSystem);
    const Shown fresh = LookAfresh(*scene.eventSystem);
    ASSERT_EQ(kept.items, fresh.items);
    ASSERT_EQ(kept.hits, fresh.hits);
  }
}

}  // namespace
}  // namespace tovak::engine
