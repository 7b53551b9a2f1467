// The penalty shoot-out's goal net, its costliest piece per frame: one headless frame of the net graphic
// on a test world (60 frames a second) with the cloth's 475 points integrated, 8 passes over its 1,770
// constraints and its mesh refilled, a scored ball striking it every second.
//
//   BM_PenaltyNetFrame   every frame (budget: 0.25 ms); allocs_per_steady_frame counts operator new over
//                        the frames after the first second (a strike's frames included)
//   BM_PenaltyNetFloor   the plain-C++ floor: the same Verlet step and constraint passes over plain float
//                        arrays, no mesh
//
// Read the ratio of the two.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "allocation_counter.h"
#include "engine/testing/world.h"
#include "engine/ui/rect_transform.h"
#include "game/games/penaltyshoot/goal_net_simulation.h"

namespace tovak {
namespace {

void BM_PenaltyNetFrame(benchmark::State& state) {
  engine::testing::World world;
  engine::GameObject* object = world.Create("Net");
  object->AddComponent<engine::RectTransform>()->SetSizeDelta({900, 440});
  auto* net = object->AddComponent<game::GoalNetSimulation>();
  world.Step();
  benchmark::DoNotOptimize(net->mesh());
  for (int f = 0; f < 60; ++f) world.Step();
  long frames = 0, allocations = 0;
  for (auto _ : state) {
    if (frames % 60 == 0) net->cloth.ApplyBallImpact({0, 0});
    const long before = bench::Allocations();
    world.Step();
    benchmark::DoNotOptimize(net->mesh().vertices.data());
    allocations += bench::Allocations() - before;
    ++frames;
  }
  state.counters["allocs_per_steady_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_PenaltyNetFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

void BM_PenaltyNetFloor(benchmark::State& state) {
  constexpr int kCols = 25, kRows = 19, kPoints = kCols * kRows;
  std::vector<float> x(kPoints), y(kPoints), px(kPoints), py(kPoints), rx(kPoints), ry(kPoints);
  std::vector<uint8_t> fixed(kPoints);
  std::vector<int32_t> a, b;
  std::vector<float> rest;
  for (int i = 0; i < kRows; ++i)
    for (int j = 0; j < kCols; ++j) {
      const int n = i * kCols + j;
      x[n] = px[n] = rx[n] = -450 + j * 37.5f;
      y[n] = py[n] = ry[n] = 220 - i * 24.44f;
      fixed[n] = i == 0 || j == 0 || j == kCols - 1;
    }
  auto link = [&](int p, int q) {
    a.push_back(p);
    b.push_back(q);
    rest.push_back(std::hypot(rx[q] - rx[p], ry[q] - ry[p]));
  };
  for (int i = 0; i < kRows; ++i)
    for (int j = 0; j + 1 < kCols; ++j) link(i * kCols + j, i * kCols + j + 1);
  for (int j = 0; j < kCols; ++j)
    for (int i = 0; i + 1 < kRows; ++i) link(i * kCols + j, (i + 1) * kCols + j);
  for (int i = 0; i + 1 < kRows; ++i)
    for (int j = 0; j + 1 < kCols; ++j) {
      link(i * kCols + j, (i + 1) * kCols + j + 1);
      link(i * kCols + j + 1, (i + 1) * kCols + j);
    }
  const float dt = 1.0f / 60, dt2 = dt * dt;
  for (auto _ : state) {
    for (int n = 0; n < kPoints; ++n) {
      if (fixed[n]) continue;
      const float ox = x[n], oy = y[n];
      x[n] += (x[n] - px[n]) * 0.97f + (rx[n] - x[n]) * 8 * dt2;
      y[n] += (y[n] - py[n]) * 0.97f + ((ry[n] - y[n]) * 8 - 120) * dt2;
      px[n] = ox;
      py[n] = oy;
    }
    for (int pass = 0; pass < 8; ++pass)
      for (size_t c = 0; c < a.size(); ++c) {
        const int p = a[c], q = b[c];
        const float dx = x[q] - x[p], dy = y[q] - y[p];
        const float length = std::sqrt(dx * dx + dy * dy);
        if (length < 0.0001f) continue;
        const float k = 0.85f * (length - rest[c]) / length * 0.5f;
        if (!fixed[p]) x[p] += dx * k, y[p] += dy * k;
        if (!fixed[q]) x[q] -= dx * k, y[q] -= dy * k;
      }
    benchmark::DoNotOptimize(x.data());
  }
}
BENCHMARK(BM_PenaltyNetFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tovak
