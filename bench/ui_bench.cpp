// The UI canvas on its hot paths, each beside a plain-C++ floor in the same program:
//   BM_Raycast2000        every hit under a point on a canvas of 2,000 images (40 panels of 49 icons,
//                         some under canvas groups), topmost first; floor: a loop over 2,000 screen
//                         rects with a sort of the hits
//   BM_LayoutRebuild500   a forced rebuild of a vertical layout group of 500 rows whose spacing changes
//                         every time, so every row moves; floor: the same positions into a plain array
//   BM_SteadyFrame2000    one frame of the engine with that 2,000-image canvas and nothing changing,
//                         the draw order read as the window back end does; floor: a pass over 2,000
//                         plain records. "allocs_per_frame" must stay 0.
// Read each as a ratio against its floor from the same run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_test_scene.h"

#include "bench/allocation_counter.h"

namespace {

using namespace tovak::engine;
using testing::Element;

constexpr int kPanels = 40;
constexpr int kIconsPerPanel = 49;

// A 1080 x 1920 screen with one canvas of 2,000 images.
struct Canvas2000 {
  testing::World world;
  EventSystem* events;

  Canvas2000() {
    Screen::SetSize(1080, 1920);
    events = world.Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* root = world.Create("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    root->AddComponent<GraphicRaycaster>();
    for (int p = 0; p < kPanels; ++p) {
      RectTransform* panel = Element(world, "Panel", root, {0, 48.0f * p, 1080, 48});
      panel->gameObject()->AddComponent<Image>();
      if (p % 5 == 0) panel->gameObject()->AddComponent<CanvasGroup>();
      for (int i = 0; i < kIconsPerPanel; ++i)
        Element(world, "Icon", panel->gameObject(), {22.0f * i, 4, 20, 40})->gameObject()->AddComponent<Image>();
    }
    world.Step();
  }
};

void BM_Raycast2000(benchmark::State& state) {
  Canvas2000 scene;
  PointerEventData data;
  data.position = {225, 500};  // panel 10, icon 10
  std::vector<RaycastResult> hits;
  for (auto _ : state) {
    scene.events->RaycastAll(data, hits);
    benchmark::DoNotOptimize(hits.data());
  }
  if (hits.size() != 2) state.SkipWithError("expected an icon and its panel");
}
BENCHMARK(BM_Raycast2000)->Unit(benchmark::kMicrosecond);

void BM_Raycast2000Floor(benchmark::State& state) {
  struct Item {
    Rect rect;
    int depth;
    bool target;
  };
  std::vector<Item> items;
  for (int p = 0; p < kPanels; ++p) {
    items.push_back({{0, 48.0f * p, 1080, 48}, static_cast<int>(items.size()), true});
    for (int i = 0; i < kIconsPerPanel; ++i)
      items.push_back({{22.0f * i, 48.0f * p + 4, 20, 40}, static_cast<int>(items.size()), true});
  }
  std::vector<const Item*> hits;
  const Vector2 point{225, 500};
  for (auto _ : state) {
    hits.clear();
    for (const Item& item : items)
      if (item.target && item.rect.Contains(point)) hits.push_back(&item);
    std::sort(hits.begin(), hits.end(), [](const Item* a, const Item* b) { return a->depth > b->depth; });
    benchmark::DoNotOptimize(hits.data());
  }
}
BENCHMARK(BM_Raycast2000Floor)->Unit(benchmark::kMicrosecond);

void BM_LayoutRebuild500(benchmark::State& state) {
  Screen::SetSize(1080, 1920);
  testing::World world;
  GameObject* root = world.Create("Canvas");
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>();
  RectTransform* list = Element(world, "List", root, {0, 0, 1080, 1920});
  auto* group = list->gameObject()->AddComponent<VerticalLayoutGroup>();
  group->SetChildForceExpandHeight(false);
  for (int i = 0; i < 500; ++i) {
    RectTransform* row = Element(world, "Row", list->gameObject(), {0, 0, 100, 40});
    row->gameObject()->AddComponent<Image>();
    row->gameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(40);
  }
  world.Step();
  float spacing = 0;
  for (auto _ : state) {
    spacing = spacing == 0 ? 1 : 0;
    group->SetSpacing(spacing);
    LayoutRebuilder::ForceRebuildLayoutImmediate(list);
  }
  benchmark::DoNotOptimize(list->GetChild(499));
}
BENCHMARK(BM_LayoutRebuild500)->Unit(benchmark::kMicrosecond);

void BM_LayoutRebuild500Floor(benchmark::State& state) {
  struct Row {
    float preferred = 40;
    Vector2 anchoredPosition, sizeDelta;
  };
  std::vector<Row> rows(500);
  float spacing = 0;
  for (auto _ : state) {
    spacing = spacing == 0 ? 1 : 0;
    float pos = 0;
    for (Row& r : rows) {
      r.sizeDelta = {1080, r.preferred};
      r.anchoredPosition = {540, -pos - r.preferred * 0.5f};
      pos += r.preferred + spacing;
    }
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_LayoutRebuild500Floor)->Unit(benchmark::kMicrosecond);

void BM_SteadyFrame2000(benchmark::State& state) {
  Canvas2000 scene;
  float alpha = 0;
  for (int i = 0; i < 3; ++i) scene.world.Step();  // warms every buffer a frame touches
  const long before = tovak::bench::Allocations();
  for (auto _ : state) {
    scene.world.Step();
    for (const DrawItem& item : CanvasSystem::Current().DrawOrder()) alpha += item.alpha;
  }
  const long allocations = tovak::bench::Allocations() - before;
  benchmark::DoNotOptimize(alpha);
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  if (allocations != 0) state.SkipWithError("a steady frame allocated");
}
BENCHMARK(BM_SteadyFrame2000)->Unit(benchmark::kMicrosecond);

void BM_SteadyFrame2000Floor(benchmark::State& state) {
  struct Item {
    Color color;
    float alpha = 1;
    bool dirty = false;
  };
  std::vector<Item> items(2000);
  float alpha = 0;
  for (auto _ : state) {
    for (Item& item : items) {
      if (item.dirty) item.dirty = false;
      alpha += item.alpha * item.color.a;
    }
    benchmark::DoNotOptimize(alpha);
  }
}
BENCHMARK(BM_SteadyFrame2000Floor)->Unit(benchmark::kMicrosecond);

}  // namespace
