/*
 * Stores a box by its middle and half its size and derives the corners on demand. Growing it goes
 * through the corners: read min and max, widen them, then SetMinMax turns them back.
 */
#pragma once
// An axis-aligned box: a centre and half-extents.

#include <algorithm>

#include "engine/core/math.h"

namespace tovak::engine {

struct Bounds {
  Vector3 center;
  Vector3 extents;

  constexpr Bounds() = default;
  // `size` is the full size.
  constexpr Bounds(Vector3 centre, Vector3 size) : center(centre), extents(size * 0.5f) {}

  constexpr Vector3 size() const { return extents * 2.0f; }
  constexpr Vector3 min() const { return center - extents; }
  constexpr Vector3 max() const { return center + extents; }
  // Corners 1 and 5 on an axis give extent 2 and centre 3. lo must not exceed hi, or the extent
  // turns negative.
  void SetMinMax(Vector3 lo, Vector3 hi) {
    extents = (hi - lo) * 0.5f;
    center = lo + extents;
  }
  void Encapsulate(Vector3 point) {
    const Vector3 lo = min(), hi = max();
    SetMinMax({std::min(lo.x, point.x), std::min(lo.y, point.y), std::min(lo.z, point.z)},
              {std::max(hi.x, point.x), std::max(hi.y, point.y), std::max(hi.z, point.z)});
  }
  // Two opposite corners are enough, as the box is axis-aligned.
  void Encapsulate(const Bounds& other) {
    Encapsulate(other.min());
    Encapsulate(other.max());
  }
  constexpr bool Contains(Vector3 p) const {
    const Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  friend constexpr bool operator==(const Bounds& a, const Bounds& b) {
    return a.center == b.center && a.extents == b.extents;
  }
};

}  // namespace tovak::engine
