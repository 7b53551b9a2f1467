#include "engine/physics/shapes_by_height.h"

#include <algorithm>
#include <cmath>

namespace tovak::engine::detail {

namespace {

// A shape more than this many times as tall as three in four of the others is kept apart.
constexpr float kTallFactor = 4;

}  // namespace

void ShapesByHeight::Finish() {
  tall_.clear();
  sorted_tallest_ = 0;
  if (sorted_.size() >= 8) {
    heights_.clear();
    for (const ShapeBounds& s : sorted_) heights_.push_back(s.upperY - s.lowerY);
    const auto quarter = heights_.begin() + static_cast<std::ptrdiff_t>(heights_.size() * 3 / 4);
    std::nth_element(heights_.begin(), quarter, heights_.end());
    const float limit = kTallFactor * *quarter;
    size_t kept = 0;
    for (const ShapeBounds& s : sorted_) {
      if (s.upperY - s.lowerY > limit)
        tall_.push_back(s);
      else
        sorted_[kept++] = s;
    }
    sorted_.resize(kept);
  }
  for (const ShapeBounds& s : sorted_) sorted_tallest_ = std::max(sorted_tallest_, s.upperY - s.lowerY);
  std::sort(sorted_.begin(), sorted_.end(), [](const ShapeBounds& a, const ShapeBounds& b) { return a.lowerY < b.lowerY; });
}

size_t ShapesByHeight::FirstReaching(float lowerY) const {
  // None that starts lower than the tallest's height below `lowerY` reaches it (with room for the
  // rounding of these sums).
  const float slack = 1e-5f * (std::fabs(lowerY) + sorted_tallest_) + 1e-6f;
  const float from = lowerY - sorted_tallest_ - slack;
  return static_cast<size_t>(
      std::lower_bound(sorted_.begin(), sorted_.end(), from, [](const ShapeBounds& c, float y) { return c.lowerY < y; }) -
      sorted_.begin());
}

}  // namespace tovak::engine::detail
