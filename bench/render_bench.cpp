// Drawing into SDL's software renderer (the off-screen picture of screenshots and the window's fallback),
// each beside a floor in the same program:
//   BM_DrawCanvas500        one picture of a 540 x 960 screen: 400 images (a quarter with a sprite's
//                           picture, a fifth of the rows under a half-faded group, the last rows clipped by
//                           a mask) and 100 short texts; "allocs_per_frame" counts heap allocations per
//                           picture once the caches are warm
//   BM_DrawCanvas500Floor   the same 500 rectangles blended into a plain 540 x 960 pixel buffer
//   BM_PlinkoWindowFrame    a steady window frame of the busiest Plinko screen (plinko_screen_bench_util.h:
//                           100 chips in flight over 168 pegs): the engine frame, then the picture drawn
//                           off-screen at 540 x 960 with its vector pictures and the chips between their
//                           physics steps, as the window draws it; "budget_ratio" is the frame's share of
//                           one frame at 60 per second and must stay under 1
//   BM_PlinkoHeadlessFrame  its floor: the same engine frame headless, drawn nowhere
// Read each as a ratio against its floor of the same run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/physics/physics_world.h"
#include "engine/render/offscreen_picture.h"
#include "engine/resources/resources.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_test_util.h"

#include "bench/allocation_counter.h"
#include "bench/plinko_screen_bench_util.h"
#include "engine/testing/log_capture.h"

namespace {

using namespace tovak::engine;
using testing::Element;

constexpr int kWidth = 540, kHeight = 960;
constexpr int kColumns = 25, kRows = 20;
constexpr float kCellWidth = 21.6f, kCellHeight = 48;

Rect CellRect(int row, int column) {
  return {kCellWidth * static_cast<float>(column) + 2, kCellHeight * static_cast<float>(row) + 4, 18, 40};
}

bool IsText(int row, int column) { return (row * kColumns + column) % 5 == 4; }

struct Canvas500 {
  testing::World world;
  std::filesystem::path savedRoot = Resources::Root();
  std::unique_ptr<render::OffscreenPicture> picture;

  Canvas500() {
    Screen::SetSize(kWidth, kHeight);
    Resources::SetRoot(std::filesystem::path(TOVAK_SOURCE_DIR) / "engine/render/testdata");
    GameObject* root = world.Create("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    auto texture = std::make_shared<Texture2D>();
    texture->name = "checker";
    texture->width = texture->height = 8;
    const SpritePtr checker = Sprite::Create(texture);
    for (int row = 0; row < kRows; ++row) {
      RectTransform* band = Element(world, "Row", root, {0, kCellHeight * static_cast<float>(row), kWidth, kCellHeight});
      if (row % 5 == 0) band->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
      if (row >= kRows - 2) band->gameObject()->AddComponent<RectMask2D>();
      for (int column = 0; column < kColumns; ++column) {
        Rect r = CellRect(row, column);
        r.y -= kCellHeight * static_cast<float>(row);
        GameObject* cell = Element(world, "Cell", band->gameObject(), r)->gameObject();
        if (IsText(row, column)) {
          auto* text = cell->AddComponent<Text>();
          text->text = std::to_string(row * kColumns + column);
          text->fontSize = 12;
        } else {
          auto* image = cell->AddComponent<Image>();
          image->color = {0.2f + 0.03f * static_cast<float>(column), 0.5f, 0.9f - 0.04f * static_cast<float>(row), 1};
          if (column % 4 == 0) image->SetSprite(checker);
        }
      }
    }
    world.Step();
    std::string error;
    picture = render::OffscreenPicture::Create(kWidth, kHeight, error);
  }
  ~Canvas500() { Resources::SetRoot(savedRoot); }
};

void BM_DrawCanvas500(benchmark::State& state) {
  Canvas500 scene;
  if (!scene.picture) {
    state.SkipWithError("no off-screen picture");
    return;
  }
  for (int i = 0; i < 3; ++i) scene.picture->Draw();  // warms the pictures of sprites and texts
  const long before = tovak::bench::Allocations();
  for (auto _ : state) scene.picture->Draw();
  const long allocations = tovak::bench::Allocations() - before;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DrawCanvas500)->Unit(benchmark::kMicrosecond);

void BM_DrawCanvas500Floor(benchmark::State& state) {
  struct Fill {
    int x0, y0, x1, y1;
    uint32_t rgb;
    uint32_t alpha;  // 0 .. 256
  };
  std::vector<Fill> fills;
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column) {
      const Rect r = CellRect(row, column);
      const int y0 = kHeight - static_cast<int>(r.yMax()), y1 = kHeight - static_cast<int>(r.yMin());
      const uint32_t rgb = 0x336699u + static_cast<uint32_t>(row * 7 + column);
      fills.push_back({static_cast<int>(r.xMin()), y0, static_cast<int>(r.xMax()), y1, rgb, row % 5 == 0 ? 128u : 256u});
    }
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  for (auto _ : state) {
    std::fill(pixels.begin(), pixels.end(), 0xff000000u);
    for (const Fill& f : fills)
      for (int y = std::max(0, f.y0); y < std::min(kHeight, f.y1); ++y) {
        uint32_t* line = pixels.data() + static_cast<size_t>(y) * kWidth;
        for (int x = std::max(0, f.x0); x < std::min(kWidth, f.x1); ++x) {
          const uint32_t d = line[x];
          uint32_t out = 0xff000000u;
          for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t s = (f.rgb >> shift) & 0xffu, t = (d >> shift) & 0xffu;
            out |= ((s * f.alpha + t * (256 - f.alpha)) >> 8) << shift;
          }
          line[x] = out;
        }
      }
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_DrawCanvas500Floor)->Unit(benchmark::kMicrosecond);

// The Plinko frames: the engine frame alone, or followed by the window's drawing.
void PlinkoFrames(benchmark::State& state, bool drawn) {
  testing::LogCapture quiet;  // the start-up's expected warnings
  PhysicsWorld2D::SetKeepsDrawnMotion(drawn);
  tovak::bench::BusiestPlinkoScreen screen;
  std::unique_ptr<render::OffscreenPicture> picture;
  if (screen.Start(state) && drawn) {
    std::string error;
    picture = render::OffscreenPicture::Create(kWidth, kHeight, error);
    if (!picture) state.SkipWithError(("no off-screen picture: " + error).c_str());
    for (int i = 0; picture && i < 3; ++i) picture->Draw();  // the pictures rasterised, the texts made
  }
  std::chrono::steady_clock::duration timed{};
  int64_t frames = 0;
  for (auto _ : state) {
    if (drawn && !picture) break;
    screen.NextFrame(state);
    const auto start = std::chrono::steady_clock::now();
    screen.run.world->Step();
    if (picture) picture->Draw();
    timed += std::chrono::steady_clock::now() - start;
    ++frames;
  }
  PhysicsWorld2D::SetKeepsDrawnMotion(false);
  const double secondsPerFrame = frames ? std::chrono::duration<double>(timed).count() / static_cast<double>(frames) : 0;
  state.counters["budget_ratio"] = secondsPerFrame * 60;
  state.counters["landed_early"] = screen.landed;  // chips that reached a slot inside a measured window: 0
}

void BM_PlinkoWindowFrame(benchmark::State& state) { PlinkoFrames(state, true); }
BENCHMARK(BM_PlinkoWindowFrame)->Unit(benchmark::kMicrosecond);

void BM_PlinkoHeadlessFrame(benchmark::State& state) { PlinkoFrames(state, false); }
BENCHMARK(BM_PlinkoHeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
