/*
 * Turns screen points into points on a rect's plane and measures the box around a subtree of
 * rects. The point queries all rest on Unproject, which inverts the x and y part of the rect's
 * matrix, so a rotated or scaled rect needs no case of its own. The bounds query works the other
 * way: it takes world corners and brings them into the root's space.
 */
#include "engine/ui/rect_transform_utility.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace tovak::engine {
namespace {

// Solves world = M * (x, y, 0) for x and y from the first two rows.
bool Unproject(const Matrix4x4& m, Vector2 screenPoint, Vector2& local) {
  // The first index of m is the column: (a, b) is where the local x axis lands on screen, (c, d)
  // the local y axis, and m.m[3] the translation. With scale 2 and translation (100, 50), det is 4
  // and the screen point (110, 54) gives (20 / 4, 8 / 4) = (5, 2).
  const float a = m.m[0][0], b = m.m[0][1], c = m.m[1][0], d = m.m[1][1];
  const float det = a * d - b * c;
  // A determinant near zero means the plane has no area on screen, edge-on or scaled to nothing.
  // `local` is then left unwritten, so callers must test the result first.
  if (std::fabs(det) < 1e-12f) return false;
  const float sx = screenPoint.x - m.m[3][0], sy = screenPoint.y - m.m[3][1];
  local = {(d * sx - c * sy) / det, (-b * sx + a * sy) / det};
  return true;
}

}  // namespace

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              Vector2& localPoint) {
  return Unproject(rect.localToWorldMatrix(), screenPoint, localPoint);
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              Vector3& worldPoint) {
  const Matrix4x4 m = rect.localToWorldMatrix();
  Vector2 local;
  if (!Unproject(m, screenPoint, local)) return false;
  // Mapping the local point forward again supplies the depth that the screen point lacks.
  worldPoint = m.MultiplyPoint(Vector3(local));
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint) {
  Vector2 local;
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, local) && rect.rect().Contains(local);
}

Bounds RectTransformUtility::CalculateRelativeRectTransformBounds(const Transform& root, const Transform& child) {
  if (!child.gameObject()) return Bounds{};
  constexpr float inf = std::numeric_limits<float>::infinity();
  // Inside-out infinities let the first corner set both ends, so the origin does not creep into
  // the box.
  Vector3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
  bool any = false;
  const Matrix4x4 toRoot = root.worldToLocalMatrix();
  // NOTE: the active rects of the subtree are walked in place rather than gathered into a list: a
  // popup measured on every landing allocates nothing here.
  const auto visit = [&](const auto& self, const Transform& node) -> void {
    const GameObject* object = node.gameObject();
    // An inactive node ends the walk for its whole subtree. An active node that is not a rect adds
    // no corners, but its children are still visited.
    if (!object || !object->activeInHierarchy()) return;
    if (const auto* rect = dynamic_cast<const RectTransform*>(&node)) {
      any = true;
      for (const Vector3& corner : rect->GetWorldCorners()) {
        const Vector3 p = toRoot.MultiplyPoint(corner);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
      }
    }
    for (int i = 0; i < node.childCount(); ++i)
      if (const Transform* next = node.GetChild(i)) self(self, *next);
  };
  visit(visit, child);
  // With no rect found, lo and hi are still infinite and must not reach SetMinMax.
  if (!any) return Bounds{};
  Bounds bounds;
  bounds.SetMinMax(lo, hi);
  return bounds;
}

}  // namespace tovak::engine
