// A canvas that lists more graphics than are drawn in all (a pool's idle copies) is searched through the
// drawn items. Its hits must be those a plain look at every graphic gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/ui_test_util.h"

namespace tovak::engine {
namespace {

using testing::ImageElement;
using testing::UiScene;

struct Hit {
  const GameObject* object;
  int depth;
  auto operator<=>(const Hit&) const = default;
};

std::vector<Hit> CanvasHits(const Canvas& canvas, Vector2 point) {
  std::vector<RaycastResult> results;
  CanvasSystem::Current().RaycastCanvas(canvas, point, nullptr, results);
  std::vector<Hit> hits;
  for (const RaycastResult& r : results) hits.push_back({r.gameObject.get(), r.depth});
  std::sort(hits.begin(), hits.end());
  return hits;
}

// Every live raycast target whose nearest canvas is `canvas` and whose rect holds the point.
std::vector<Hit> PlainHits(const Canvas& canvas, const std::vector<Image*>& images, Vector2 point) {
  std::vector<Hit> hits;
  for (const Image* image : images) {
    if (!image->isActiveAndEnabled() || image->canvas() != &canvas || !image->raycastTarget ||
        image->canvasRenderer().cull || !RectTransformUtility::RectangleContainsScreenPoint(*image->rectTransform(), point))
      continue;
    hits.push_back({image->gameObject(), image->depth()});
  }
  std::sort(hits.begin(), hits.end());
  return hits;
}

TEST(PooledRaycastTest, IdleCopiesLeaveTheHitsThoseOfEveryGraphic) {
  for (const uint32_t seed : {3u, 17u, 101u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    UiScene scene(400, 400);
    std::mt19937 random(seed);
    auto pick = [&](uint32_t n) { return static_cast<int>(random() % n); };
    GameObject* root = scene.root->gameObject();
    std::vector<Image*> images;
    // A nested canvas on its own sorting, whose graphics are not the root canvas's hits.
    Image* nestedBack = ImageElement(scene.world, "Nested", root, {50, 50, 200, 200});
    auto* nested = nestedBack->gameObject()->AddComponent<Canvas>();
    nested->SetOverrideSorting(true);
    nested->SetSortingOrder(2);
    images.push_back(nestedBack);
    for (int i = 0; i < 6; ++i)
      images.push_back(ImageElement(scene.world, "N" + std::to_string(i), nestedBack->gameObject(),
                                    {static_cast<float>(pick(150)), static_cast<float>(pick(150)), 40, 40}));
    // The pool: 80 copies of which only a few are out at a time.
    for (int i = 0; i < 80; ++i) {
      Image* chip = ImageElement(scene.world, "C" + std::to_string(i), root,
                                 {static_cast<float>(pick(360)), static_cast<float>(pick(360)), 30, 30});
      chip->gameObject()->SetActive(i % 10 == 0);
      images.push_back(chip);
    }
    scene.world.Step();

    for (int step = 0; step < 60; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      for (int change = 0; change < 4; ++change) {
        Image* image = images[static_cast<size_t>(7 + pick(80))];
        switch (pick(5)) {
          case 0: image->gameObject()->SetActive(!image->gameObject()->activeSelf()); break;
          case 1: image->raycastTarget = !image->raycastTarget; break;
          case 2: image->canvasRenderer().cull = !image->canvasRenderer().cull; break;
          case 3: image->SetEnabled(!image->enabled()); break;
          default:
            image->rectTransform()->SetAnchoredPosition({static_cast<float>(pick(360)), static_cast<float>(pick(360))});
            break;
        }
      }
      if (step % 7 == 3) nested->SetEnabled(!nested->enabled());
      scene.world.Step();
      CanvasSystem::Current().DrawOrder();
      for (float x = 7; x < 400; x += 29) {
        for (float y = 11; y < 400; y += 31) {
          const Vector2 point{x, y};
          ASSERT_EQ(CanvasHits(*scene.canvas, point), PlainHits(*scene.canvas, images, point)) << x << ", " << y;
          if (nested->enabled()) {
            ASSERT_EQ(CanvasHits(*nested, point), PlainHits(*nested, images, point)) << x << ", " << y;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace tovak::engine
