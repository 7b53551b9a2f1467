// The recycling list of 1,000 items over 10 rows, scrolled one row per frame, each beside a plain-C++
// floor in the same program:
//   BM_RecyclingListFrame1000   one engine frame in which the content moved by one row: the scroll view
//                               reports the move, the list moves one row to the other end of its window
//                               and rebinds it, the canvas takes the new positions. "allocs_per_frame"
//                               must stay 0 after the warm-up (one pass down the list and back).
//   BM_RecyclingListStep1000    the recycling step alone (no frame): content moved by a row, then the
//                               list's scroll-change step. "allocs_per_step" must stay 0.
//   BM_RecyclingListFloor       a ring of 10 plain row records, one moved from one end to the other and
//                               rebound per step.
// Read each as a ratio against the floor from the same run.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "game/shell/scrollviews/recycling_list_test_util.h"

#include "bench/allocation_counter.h"

namespace {

using tovak::game::IRecyclingScrollReloader;
using tovak::game::RecyclingScrollItem;
using tovak::game::RecyclingScrollView;
using tovak::game::testing::ListScene;
using tovak::game::testing::RecordingRow;

constexpr int32_t kItems = 1000;
constexpr float kPitch = 100;
constexpr float kBottom = kItems * kPitch - 800;

// Fills a row the way a screen fills a ranking row: a number, no text building.
class CountingReloader : public tovak::engine::Behaviour, public IRecyclingScrollReloader {
 public:
  void Reload(int32_t index, RecyclingScrollItem* baseItem, RecyclingScrollView* /*list*/) override {
    static_cast<RecordingRow*>(baseItem)->filledWith = index;
    ++binds;
  }
  int64_t binds = 0;
};

struct Scroller {
  CountingReloader* reloader = nullptr;
  ListScene<> scene{[this](RecyclingScrollView& list) {
    reloader = tovak::engine::GameObject::Create("Screen")->AddComponent<CountingReloader>();
    list.reloaderObject = reloader->gameObject();
  }};
  float y = 0;
  float direction = kPitch;

  Scroller() {
    scene.list->Setup(kItems);
    // Warm-up: every row name length, every buffer the frame touches, both directions.
    for (int i = 0; i < 2 * kItems; ++i) Next(true);
  }
  // One row on (or back, at the ends), with or without the frame that reports it.
  void Next(bool withFrame) {
    if (y + direction > kBottom || y + direction < 0) direction = -direction;
    y += direction;
    scene.content->SetAnchoredPosition({0, y});
    if (withFrame) scene.ui.world.Step();
    else scene.list->OnScrollChange({0, 0});
  }
};

void BM_RecyclingListFrame1000(benchmark::State& state) {
  Scroller scroller;
  const int64_t bindsBefore = scroller.reloader->binds;
  const long before = tovak::bench::Allocations();
  for (auto _ : state) scroller.Next(true);
  const long allocations = tovak::bench::Allocations() - before;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["binds_per_frame"] = static_cast<double>(scroller.reloader->binds - bindsBefore) /
                                      static_cast<double>(state.iterations());
  if (allocations != 0) state.SkipWithError("a one-row scroll frame allocated");
}
BENCHMARK(BM_RecyclingListFrame1000)->Unit(benchmark::kMicrosecond);

void BM_RecyclingListStep1000(benchmark::State& state) {
  Scroller scroller;
  const long before = tovak::bench::Allocations();
  for (auto _ : state) scroller.Next(false);
  const long allocations = tovak::bench::Allocations() - before;
  state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  if (allocations != 0) state.SkipWithError("a one-row recycling step allocated");
}
BENCHMARK(BM_RecyclingListStep1000)->Unit(benchmark::kMicrosecond);

void BM_RecyclingListFloor(benchmark::State& state) {
  struct Row {
    int32_t index = 0;
    float y = 0;
  };
  std::array<Row, 10> rows{};
  for (int32_t i = 0; i < 10; ++i) rows[static_cast<size_t>(i)] = {i, -kPitch * static_cast<float>(i)};
  int32_t first = 0;
  size_t head = 0;
  int32_t direction = 1;
  for (auto _ : state) {
    if (first + direction < 0 || first + direction + 10 > kItems) direction = -direction;
    if (direction > 0) {
      Row& moved = rows[head];
      moved.index = first + 10;
      moved.y = -kPitch * static_cast<float>(moved.index);
      head = (head + 1) % rows.size();
    } else {
      head = (head + rows.size() - 1) % rows.size();
      Row& moved = rows[head];
      moved.index = first - 1;
      moved.y = -kPitch * static_cast<float>(moved.index);
    }
    first += direction;
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_RecyclingListFloor);

}  // namespace
