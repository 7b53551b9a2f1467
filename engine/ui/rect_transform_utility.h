#pragma once
// Screen points and rects: the canvas's world space is screen pixels, so a screen point meets a rect where
// the line through it along the depth axis crosses the rect's plane. Main thread only.

#include "engine/core/math.h"
#include "engine/ui/bounds.h"

namespace tovak::engine {

class RectTransform;
class Transform;

class RectTransformUtility {
 public:
  // The screen point in the rect's local space; false when the rect's plane is seen edge-on.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector2& localPoint);
  static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector3& worldPoint);
  // Inside the rect (lower and left edges included, upper and right excluded).
  static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint);
  static Vector2 WorldToScreenPoint(Vector3 world) { return {world.x, world.y}; }

  // The box around the corners of `child`'s rect and of every active rect below it, in `root`'s local
  // space; a zero box at the origin when there is no active rect.
  static Bounds CalculateRelativeRectTransformBounds(const Transform& root, const Transform& child);
  static Bounds CalculateRelativeRectTransformBounds(const Transform& child) {
    return CalculateRelativeRectTransformBounds(child, child);
  }
};

}  // namespace tovak::engine
