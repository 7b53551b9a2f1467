#include "engine/physics/shape_cells.h"

#include <algorithm>
#include <cmath>

namespace tovak::engine::detail {

namespace {

// A shape more than this many times as large as three in four of the others is kept apart.
constexpr float kLargeFactor = 4;
// No more cells a side than this: the far-off ones share the last row or column.
constexpr float kMostCells = 1 << 30;

float SizeOf(const ShapeBounds& s) { return std::max(s.upperX - s.lowerX, s.upperY - s.lowerY); }

uint32_t CellOf(float offset, float cell) {
  const float n = std::floor(offset / cell);
  // Not finite or before the origin: the first; past the last: the last.
  if (!(n > 0)) return 0;
  return n < kMostCells ? static_cast<uint32_t>(n) : static_cast<uint32_t>(kMostCells);
}

}  // namespace

uint32_t ShapeCells::Column(float x) const { return CellOf(x - originX_, cell_); }
uint32_t ShapeCells::Row(float y) const { return CellOf(y - originY_, cell_); }

void ShapeCells::Finish() {
  large_.clear();
  if (shapes_.size() >= 8) {
    sizes_.clear();
    for (const Listed& l : shapes_) sizes_.push_back(SizeOf(l.shape));
    const auto quarter = sizes_.begin() + static_cast<std::ptrdiff_t>(sizes_.size() * 3 / 4);
    std::nth_element(sizes_.begin(), quarter, sizes_.end());
    const float limit = kLargeFactor * *quarter;
    size_t kept = 0;
    for (const Listed& l : shapes_) {
      if (SizeOf(l.shape) > limit)
        large_.push_back(l.shape);
      else
        shapes_[kept++] = l;
    }
    shapes_.resize(kept);
  }
  if (shapes_.empty()) return;
  float largest = 0;
  originX_ = shapes_.front().shape.lowerX;
  originY_ = shapes_.front().shape.lowerY;
  for (const Listed& l : shapes_) {
    largest = std::max(largest, SizeOf(l.shape));
    originX_ = std::min(originX_, l.shape.lowerX);
    originY_ = std::min(originY_, l.shape.lowerY);
  }
  // Shapes of no size at all still get cells of some size.
  cell_ = largest > 0 && std::isfinite(largest) ? largest : 1;
  for (Listed& l : shapes_) l.cell = Cell(Row(l.shape.lowerY), Column(l.shape.lowerX));
  std::sort(shapes_.begin(), shapes_.end(), [](const Listed& a, const Listed& b) { return a.cell < b.cell; });
}

}  // namespace tovak::engine::detail
