#pragma once
// Shapes' bounds kept in order of their lower edges, for finding the ones whose bounds overlap a box
// without asking Box2D's tree: a binary search finds the first that can reach the box from below and a
// short walk ends past its upper edge. The few shapes much taller than the rest (walls, a board's sides)
// are kept apart and always compared, so that they do not widen the walk for all. Main thread only.

#include <cstdint>
#include <vector>

#include <box2d/b2_collision.h>

class b2Fixture;

namespace tovak::engine::detail {

// A shape with the bounds it had when listed and the layer of its body.
struct ShapeBounds {
  float lowerX = 0, lowerY = 0, upperX = 0, upperY = 0;
  b2Fixture* fixture = nullptr;
  int layer = 0;
};

// As b2TestOverlap of the two bounds.
inline bool Overlap(const b2AABB& box, const ShapeBounds& other) {
  return !(other.lowerX > box.upperBound.x || other.lowerY > box.upperBound.y || box.lowerBound.x > other.upperX ||
           box.lowerBound.y > other.upperY);
}

class ShapesByHeight {
 public:
  void Clear() {
    sorted_.clear();
    tall_.clear();
    sorted_tallest_ = 0;
  }
  void Add(const ShapeBounds& shape) { sorted_.push_back(shape); }
  // After the shapes were added: sorts them and sets the tall ones apart.
  void Finish();
  bool empty() const { return sorted_.empty() && tall_.empty(); }

  // Calls `visit(shape)` for each listed shape whose bounds overlap `box` (each once, in no set order).
  template <class Visit>
  void ForEachOverlapping(const b2AABB& box, Visit&& visit) const;

 private:
  // The first sorted shape whose lower edge may lie low enough to reach up to `lowerY`.
  size_t FirstReaching(float lowerY) const;

  std::vector<ShapeBounds> sorted_;  // by lower edge
  std::vector<ShapeBounds> tall_;
  std::vector<float> heights_;       // room for finding the tall ones
  float sorted_tallest_ = 0;         // the greatest height among sorted_
};

template <class Visit>
void ShapesByHeight::ForEachOverlapping(const b2AABB& box, Visit&& visit) const {
  for (size_t i = FirstReaching(box.lowerBound.y); i < sorted_.size() && sorted_[i].lowerY <= box.upperBound.y; ++i)
    if (Overlap(box, sorted_[i])) visit(sorted_[i]);
  for (const ShapeBounds& shape : tall_)
    if (Overlap(box, shape)) visit(shape);
}

}  // namespace tovak::engine::detail
