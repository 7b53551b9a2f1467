#include "engine/physics/shapes_by_height.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace tovak::engine::detail {
namespace {

// The shapes (named by their layer field) whose bounds overlap `box`, as a plain pass over all finds them.
std::vector<int> PlainOverlaps(const std::vector<ShapeBounds>& shapes, const b2AABB& box) {
  std::vector<int> found;
  for (const ShapeBounds& s : shapes)
    if (b2TestOverlap(box, b2AABB{{s.lowerX, s.lowerY}, {s.upperX, s.upperY}})) found.push_back(s.layer);
  std::sort(found.begin(), found.end());
  return found;
}

std::vector<int> ListedOverlaps(const ShapesByHeight& listed, const b2AABB& box) {
  std::vector<int> found;
  listed.ForEachOverlapping(box, [&found](const ShapeBounds& s) { found.push_back(s.layer); });
  std::sort(found.begin(), found.end());
  return found;
}

// Seeded boards of pegs among walls, floors, shapes of no height and shapes far off, asked with boxes of
// every size, some of them edge to edge with a shape: the listed search finds what the plain pass finds.
TEST(ShapesByHeightTest, FindsTheSameOverlapsAsAPassOverAllShapes) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    std::vector<ShapeBounds> shapes;
    const int count = std::uniform_int_distribution<int>(0, 120)(rng);
    for (int i = 0; i < count; ++i) {
      const float x = uniform(-10, 10), y = uniform(-10, 10);
      float w = uniform(0.05f, 0.3f), h = uniform(0.05f, 0.3f);
      switch (i % 9) {
        case 0: h = uniform(4, 30); break;   // a wall
        case 1: w = uniform(4, 30); break;   // a floor
        case 2: h = 0; break;                // no height
        default: break;
      }
      const float far = i % 17 == 0 ? 1e4f : 0;
      shapes.push_back({x + far, y - far, x + far + w, y - far + h, nullptr, i});
    }
    ShapesByHeight listed;
    for (const ShapeBounds& s : shapes) listed.Add(s);
    listed.Finish();
    for (int q = 0; q < 300; ++q) {
      b2AABB box;
      if (!shapes.empty() && q % 3 == 0) {  // touching a shape's edge from above, below or a side
        const ShapeBounds& s = shapes[std::uniform_int_distribution<size_t>(0, shapes.size() - 1)(rng)];
        const float size = uniform(0, 2);
        switch (q % 4) {
          case 0: box = {{s.lowerX, s.upperY}, {s.lowerX + size, s.upperY + size}}; break;
          case 1: box = {{s.lowerX - size, s.lowerY - size}, {s.lowerX, s.lowerY}}; break;
          case 2: box = {{s.upperX, s.lowerY}, {s.upperX + size, s.upperY}}; break;
          default: box = {{s.lowerX, s.upperY + 1e-6f}, {s.upperX, s.upperY + size}}; break;
        }
      } else {
        const float x = uniform(-12, 12), y = uniform(-12, 12), size = uniform(0, q % 5 == 0 ? 20.0f : 1.5f);
        box = {{x, y}, {x + size, y + uniform(0, size)}};
      }
      ASSERT_EQ(ListedOverlaps(listed, box), PlainOverlaps(shapes, box)) << q;
    }
  }
}

}  // namespace
}  // namespace tovak::engine::detail
