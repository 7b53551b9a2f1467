// The UI canvas on its hot paths, each beside a plain-C++ floor in the same program:
//   BM_Raycast2000        every hit under a point on a canvas of 2,000 images (40 panels of 49 icons,
//                         some under canvas groups), topmost first; floor: a loop over 2,000 screen
//                         rects with a sort of the hits. "allocs_per_op" must stay 0.
//   BM_PoolToggle3000     one pooled chip (a rect with an image and a child image) activated or
//                         deactivated under a canvas of 3,000 images, then the canvas update and the draw
//                         order read as the window back end does. Floors: BM_SteadyUpdate3000, the same
//                         update and read with nothing changed (a toggle close to it touches only what
//                         changed), and BM_PoolToggleFloor, one flag of 3,000 plain records flipped and
//                         the records summed. "allocs_per_op" must stay 0.
//   BM_SiblingMove3000    a structural change on that canvas: one chip moved to the other end of its
//                         pool, which visits the pool's subtree again (not the whole canvas)
//   BM_LayoutRebuild500   a forced rebuild of a vertical layout group of 500 rows whose spacing changes
//                         every time, so every row moves; floor: the same positions into a plain array
//   BM_SteadyFrame2000    one frame of the engine with that 2,000-image canvas and nothing changing,
//                         the draw order read as the window back end does; floor: a pass over 2,000
//                         plain records. "allocs_per_frame" must stay 0.
// Read each as a ratio against its floor from the same run. The benchmarks that record mean_us, p99_us
// and worst_us time every iteration.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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
#include "engine/ui/ui_test_util.h"

#include "bench/allocation_counter.h"

namespace {

using namespace tovak::engine;
using testing::Element;

constexpr int kPanels = 40;
constexpr int kIconsPerPanel = 49;
constexpr int kPoolPanels = 60;
constexpr int kChips = 16;

// Per-iteration times, kept in storage reserved before the timed loop.
class Samples {
 public:
  explicit Samples(size_t reserve = 1 << 20) { ns_.reserve(reserve); }
  template <class F>
  void Time(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    const auto end = std::chrono::steady_clock::now();
    if (ns_.size() < ns_.capacity()) ns_.push_back(std::chrono::duration<double, std::nano>(end - start).count());
  }
  void Report(benchmark::State& state, long allocations) {
    state.counters["allocs_per_op"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    if (ns_.empty()) return;
    double sum = 0;
    for (double v : ns_) sum += v;
    std::sort(ns_.begin(), ns_.end());
    state.counters["mean_us"] = sum / static_cast<double>(ns_.size()) / 1000;
    state.counters["p99_us"] = ns_[std::min(ns_.size() - 1, ns_.size() * 99 / 100)] / 1000;
    state.counters["worst_us"] = ns_.back() / 1000;
  }

 private:
  std::vector<double> ns_;
};

// A 1080 x 1920 screen with one canvas of panels of 49 images (2,000 images for 40 panels), and a pool
// of inactive chips on it.
struct ImageCanvas {
  testing::World world;
  EventSystem* events;
  std::vector<GameObject*> chips;

  explicit ImageCanvas(int panels = kPanels, int chipCount = 0) {
    Screen::SetSize(1080, 1920);
    events = world.Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* root = world.Create("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    root->AddComponent<GraphicRaycaster>();
    const float height = 1920.0f / static_cast<float>(panels);
    for (int p = 0; p < panels; ++p) {
      RectTransform* panel = Element(world, "Panel", root, {0, height * static_cast<float>(p), 1080, height});
      panel->gameObject()->AddComponent<Image>();
      if (p % 5 == 0) panel->gameObject()->AddComponent<CanvasGroup>();
      for (int i = 0; i < kIconsPerPanel; ++i)
        Element(world, "Icon", panel->gameObject(), {22.0f * i, 4, 20, height - 8})->gameObject()->AddComponent<Image>();
    }
    RectTransform* pool = Element(world, "Pool", root, {0, 0, 1080, 1920});
    for (int c = 0; c < chipCount; ++c) {
      RectTransform* chip = Element(world, "Chip", pool->gameObject(), {60.0f * static_cast<float>(c), 900, 40, 40});
      chip->gameObject()->AddComponent<Image>();
      Element(world, "Glow", chip->gameObject(), {0, 0, 40, 40})->gameObject()->AddComponent<Image>();
      chip->gameObject()->SetActive(false);
      chips.push_back(chip->gameObject());
    }
    world.Step();
  }

  float ReadDrawOrder() {
    float alpha = 0;
    for (const DrawItem& item : CanvasSystem::Current().DrawOrder()) alpha += item.alpha;
    return alpha;
  }
};

void BM_Raycast2000(benchmark::State& state) {
  ImageCanvas scene;
  PointerEventData data;
  data.position = {225, 500};  // panel 10, icon 10
  std::vector<RaycastResult> hits;
  scene.events->RaycastAll(data, hits);  // gives `hits` its size
  Samples samples;
  const long before = tovak::bench::Allocations();
  for (auto _ : state) {
    samples.Time([&] { scene.events->RaycastAll(data, hits); });
    benchmark::DoNotOptimize(hits.data());
  }
  samples.Report(state, tovak::bench::Allocations() - before);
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
  ImageCanvas scene;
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

void BM_PoolToggle3000(benchmark::State& state) {
  ImageCanvas scene(kPoolPanels, kChips);
  // Warm-up: every chip in and out once, so that every buffer has its size.
  for (GameObject* chip : scene.chips) {
    chip->SetActive(true);
    scene.ReadDrawOrder();
    chip->SetActive(false);
    scene.ReadDrawOrder();
  }
  Samples samples;
  float alpha = 0;
  size_t next = 0;
  const long before = tovak::bench::Allocations();
  for (auto _ : state) {
    GameObject* chip = scene.chips[next / 2 % scene.chips.size()];
    ++next;
    samples.Time([&] {
      chip->SetActive(!chip->activeSelf());
      alpha += scene.ReadDrawOrder();
    });
  }
  const long allocations = tovak::bench::Allocations() - before;
  benchmark::DoNotOptimize(alpha);
  samples.Report(state, allocations);
}
BENCHMARK(BM_PoolToggle3000)->Unit(benchmark::kMicrosecond);

void BM_SteadyUpdate3000(benchmark::State& state) {
  ImageCanvas scene(kPoolPanels, kChips);
  scene.ReadDrawOrder();
  Samples samples;
  float alpha = 0;
  const long before = tovak::bench::Allocations();
  for (auto _ : state) samples.Time([&] { alpha += scene.ReadDrawOrder(); });
  const long allocations = tovak::bench::Allocations() - before;
  benchmark::DoNotOptimize(alpha);
  samples.Report(state, allocations);
}
BENCHMARK(BM_SteadyUpdate3000)->Unit(benchmark::kMicrosecond);

// A structural change: one chip moved to the other end of its pool, which visits the pool's subtree again
// and splices it into the canvas's element lists.
void BM_SiblingMove3000(benchmark::State& state) {
  ImageCanvas scene(kPoolPanels, kChips);
  GameObject* chip = scene.chips.front();
  chip->SetActive(true);
  scene.ReadDrawOrder();
  Samples samples;
  float alpha = 0;
  bool last = false;
  const long before = tovak::bench::Allocations();
  for (auto _ : state) {
    samples.Time([&] {
      last = !last;
      if (last) chip->transform()->SetAsLastSibling();
      else chip->transform()->SetAsFirstSibling();
      alpha += scene.ReadDrawOrder();
    });
  }
  const long allocations = tovak::bench::Allocations() - before;
  benchmark::DoNotOptimize(alpha);
  samples.Report(state, allocations);
}
BENCHMARK(BM_SiblingMove3000)->Unit(benchmark::kMicrosecond);

void BM_PoolToggleFloor(benchmark::State& state) {
  struct Item {
    float alpha = 1;
    bool live = true;
  };
  std::vector<Item> items(kPoolPanels * (kIconsPerPanel + 1) + 2 * kChips);
  Samples samples;
  float alpha = 0;
  size_t next = 0;
  for (auto _ : state) {
    samples.Time([&] {
      Item& chip = items[items.size() - 1 - next++ % (2 * kChips)];
      chip.live = !chip.live;
      for (const Item& item : items)
        if (item.live) alpha += item.alpha;
      benchmark::DoNotOptimize(alpha);
    });
  }
  samples.Report(state, 0);
}
BENCHMARK(BM_PoolToggleFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
