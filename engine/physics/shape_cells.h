#pragma once
// Shapes' bounds sorted into square cells, for finding the ones whose bounds overlap a box without asking
// Box2D's tree. A cell is as wide as the largest shape, and each shape is listed once, under the cell of
// its lower left corner, in order of row and then column: a box looks in the rows and columns a shape
// overlapping it can start in, one binary search a row. The few shapes much larger than the rest (walls,
// a board's floor) are kept apart and always compared, so that they do not widen the cells for all. Main
// thread only.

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

class ShapeCells {
 public:
  void Clear() {
    shapes_.clear();
    large_.clear();
  }
  void Add(const ShapeBounds& shape) { shapes_.push_back({0, shape}); }
  // After the shapes were added: sets the large ones apart and sorts the others into cells.
  void Finish();
  bool empty() const { return shapes_.empty() && large_.empty(); }

  // Calls `visit(shape)` for each listed shape whose bounds overlap `box` (each once, in no set order).
  template <class Visit>
  void ForEachOverlapping(const b2AABB& box, Visit&& visit) const;

 private:
  struct Listed {
    uint64_t cell = 0;  // row in the high half, column in the low half
    ShapeBounds shape;
  };
  uint32_t Column(float x) const;
  size_t FirstAtOrAfter(uint64_t cell) const {
    size_t lo = 0, hi = shapes_.size();
    while (lo < hi) {
      const size_t mid = (lo + hi) / 2;
      if (shapes_[mid].cell < cell)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  }
  uint32_t Row(float y) const;
  static uint64_t Cell(uint32_t row, uint32_t column) { return (uint64_t{row} << 32) | column; }

  std::vector<Listed> shapes_;  // by cell
  std::vector<ShapeBounds> large_;
  std::vector<float> sizes_;  // room for finding the large ones
  float originX_ = 0, originY_ = 0, cell_ = 1;
};

template <class Visit>
void ShapeCells::ForEachOverlapping(const b2AABB& box, Visit&& visit) const {
  // A shape that overlaps the box starts at most one cell before it (a column and a row more for the
  // rounding of the cells' bounds) and not after it.
  const uint32_t firstColumn = Column(box.lowerBound.x - cell_), lastColumn = Column(box.upperBound.x);
  const uint32_t firstRow = Row(box.lowerBound.y - cell_), lastRow = Row(box.upperBound.y);
  if (firstRow <= lastRow && lastRow - firstRow >= shapes_.size()) {  // a box taller than the list is long
    for (const Listed& l : shapes_)
      if (Overlap(box, l.shape)) visit(l.shape);
  } else if (!shapes_.empty()) {
    for (uint32_t row = firstRow > 0 ? firstRow - 1 : 0; row <= lastRow; ++row) {
      const uint64_t last = Cell(row, lastColumn);
      for (size_t i = FirstAtOrAfter(Cell(row, firstColumn > 0 ? firstColumn - 1 : 0));
           i < shapes_.size() && shapes_[i].cell <= last; ++i)
        if (Overlap(box, shapes_[i].shape)) visit(shapes_[i].shape);
    }
  }
  for (const ShapeBounds& shape : large_)
    if (Overlap(box, shape)) visit(shape);
}

}  // namespace tovak::engine::detail
