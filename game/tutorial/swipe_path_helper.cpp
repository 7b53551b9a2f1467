/*
 * Stateless geometry for swipes: it converts waypoints into paths, compares angles and distances,
 * and fills sparse paths with points in between. The detector stores a converted path and tests
 * each recorded point against it. Both path fillers pass a missing path on as missing and return
 * one with fewer than two points unchanged; GenerateBezierPath hands a path of exactly two points
 * to SmoothPath.
 */
#include "game/tutorial/swipe_path_helper.h"

#include <cmath>

namespace tovak::game {

using engine::Vector2;
using engine::Vector3;

namespace {

Vector2 WorldToLocal(const engine::RectTransform* parent, Vector3 world) {
  return static_cast<Vector2>(parent->InverseTransformPoint(world));
}

float Distance(Vector2 a, Vector2 b) { return (b - a).magnitude(); }

}  // namespace

SwipePathHelper::Path SwipePathHelper::TransformsToLocalPath(
    const std::vector<engine::Ref<engine::Transform>>& waypoints, const engine::RectTransform* parent) {
  Path path;
  if (!parent) return path;
  // Waypoints that are gone are skipped, so the result can be shorter than the input and its
  // indices may differ from the input's.
  for (const auto& waypoint : waypoints)
    if (waypoint) path.push_back(WorldToLocal(parent, waypoint->position()));
  return path;
}

SwipePathHelper::Path SwipePathHelper::RectTransformsToLocalPath(
    const std::vector<engine::Ref<engine::RectTransform>>& waypoints, const engine::RectTransform* parent) {
  Path path;
  if (!parent) return path;
  for (const auto& waypoint : waypoints) {
    if (!waypoint) continue;
    const engine::Rect r = waypoint->rect();
    // Uses the rect's centre instead of the transform's position, so the point does not shift with
    // the pivot.
    const Vector3 world = waypoint->TransformPoint(Vector3(r.min() + r.size() * 0.5f));
    path.push_back(WorldToLocal(parent, world));
  }
  return path;
}

SwipePathHelper::Path SwipePathHelper::TransformsToScreenPath(
    const std::vector<engine::Ref<engine::Transform>>& waypoints) {
  Path path;
  for (const auto& waypoint : waypoints) {
    if (!waypoint) continue;
    const Vector3 world = waypoint->position();
    // World x and y are taken as they stand, with no camera projection, so they match screen
    // pixels only where the canvas lays its world units on them.
    path.push_back({world.x, world.y});
  }
  return path;
}

float SwipePathHelper::CalculateAngle(Vector2 from, Vector2 to) {
  const Vector2 d = to - from;
  // Radians become degrees between -180 and 180, and negative ones are lifted by a full turn:
  // straight down is -90 and becomes 270. Two equal points give 0.
  float angle = std::atan2(d.y, d.x) * 57.29578f;
  if (angle < 0) angle += 360;
  return angle;
}

float SwipePathHelper::NormalizeAngle(float angle) {
  // The remainder keeps the sign of its input, hence the correction below: -450 leaves -90, which
  // becomes 270.
  angle = std::fmod(angle, 360.0f);
  if (angle < 0) angle += 360;
  return angle;
}

bool SwipePathHelper::IsAngleWithinTolerance(float angle, float targetAngle, float tolerance) {
  float d = std::fabs(NormalizeAngle(angle) - NormalizeAngle(targetAngle));
  // Takes the shorter way round the circle: 350 and 10 differ by 340, so the gap is 20.
  if (d > 180) d = 360 - d;
  return d <= tolerance;
}

bool SwipePathHelper::IsNearWaypoint(Vector2 point, Vector2 waypoint, float tolerance) {
  return Distance(point, waypoint) <= tolerance;
}

// An empty path or a single point has length 0, as the loop starts at the second point.
float SwipePathHelper::CalculatePathDistance(const Path& path) {
  float total = 0;
  for (size_t i = 1; i < path.size(); ++i) total += Distance(path[i - 1], path[i]);
  return total;
}

Vector2 SwipePathHelper::QuadraticBezierPoint(Vector2 p0, Vector2 p1, Vector2 p2, float t) {
  const float u = 1 - t;
  return p0 * (u * u) + p1 * (2 * u * t) + p2 * (t * t);
}

// The four weights add up to 1 for every t; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125. At
// 0 and 1 the curve meets p0 and p3 exactly.
Vector2 SwipePathHelper::CubicBezierPoint(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, float t) {
  const float u = 1 - t;
  return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

std::optional<SwipePathHelper::Path> SwipePathHelper::SmoothPath(const std::optional<Path>& path,
                                                                 int segmentsPerEdge) {
  if (!path) return std::nullopt;
  if (path->size() < 2) return path;
  Path smooth;
  // NOTE: a non-positive segment count would divide by zero; it gives the corners only.
  const int segments = std::max(segmentsPerEdge, 1);
  // Each edge adds its start and inner points but not its end, which the next edge adds as its own
  // start, so corners are not doubled. Three points with 4 segments per edge give 2 * 4 + 1 = 9
  // points.
  for (size_t i = 0; i + 1 < path->size(); ++i) {
    const Vector2 a = (*path)[i];
    const Vector2 b = (*path)[i + 1];
    for (int k = 0; k < segments; ++k) {
      const float t = engine::Mathf::Clamp01(static_cast<float>(k) / static_cast<float>(segments));
      smooth.push_back(a + (b - a) * t);
    }
  }
  smooth.push_back(path->back());
  return smooth;
}

std::optional<SwipePathHelper::Path> SwipePathHelper::GenerateBezierPath(const std::optional<Path>& waypoints,
                                                                         int segmentsPerCurve) {
  if (!waypoints) return std::nullopt;
  if (waypoints->size() < 2) return waypoints;
  if (waypoints->size() == 2) return SmoothPath(waypoints, segmentsPerCurve);
  const int segments = std::max(segmentsPerCurve, 1);
  Path curve;
  for (size_t i = 0; i + 1 < waypoints->size(); ++i) {
    const Vector2 a = (*waypoints)[i];
    const Vector2 b = (*waypoints)[i + 1];
    const float length = Distance(a, b);
    // Coinciding points have no direction and would divide by zero; the zero vector leaves both
    // handles on their end points.
    const Vector2 u = length > 0.00001f ? (b - a) / length : Vector2::zero();
    // On an edge of 100 units, c1 lies 30 from a and c2 lies 30 from b.
    const float handle = 0.3f * length;
    const Vector2 c1 = a + u * handle;
    const Vector2 c2 = b - u * handle;
    for (int k = 0; k < segments; ++k)
      curve.push_back(CubicBezierPoint(a, c1, c2, b, static_cast<float>(k) / static_cast<float>(segments)));
  }
  // The loops stop short of t = 1, so the final waypoint is added here.
  curve.push_back(waypoints->back());
  return curve;
}

}  // namespace tovak::game
