#pragma once
// SwipePathHelper: the geometry shared by the swipe detector and the swipe pointer: waypoints as points
// in a parent rect's space, angles and distances, and the smoothing of a path. Points are 2D UI units.
// Stateless; main thread only for the operations that read scene objects.

#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"

namespace tovak::game {

class SwipePathHelper {
 public:
  using Path = std::vector<engine::Vector2>;

  // Each existing waypoint's world position in `parent`'s local space, in order; empty without a parent.
  static Path TransformsToLocalPath(const std::vector<engine::Ref<engine::Transform>>& waypoints,
                                    const engine::RectTransform* parent);
  // The same with the centre of each existing rect.
  static Path RectTransformsToLocalPath(const std::vector<engine::Ref<engine::RectTransform>>& waypoints,
                                        const engine::RectTransform* parent);
  // Each existing waypoint's world position as a screen point (the UI's world space is screen pixels).
  static Path TransformsToScreenPath(const std::vector<engine::Ref<engine::Transform>>& waypoints);

  // The direction from `from` to `to` in degrees, in [0, 360), counter-clockwise from the x axis.
  static float CalculateAngle(engine::Vector2 from, engine::Vector2 to);
  // A value in [0, 360).
  static float NormalizeAngle(float angle);
  // The smaller difference of the two directions is at most `tolerance` degrees.
  static bool IsAngleWithinTolerance(float angle, float targetAngle, float tolerance);
  static bool IsNearWaypoint(engine::Vector2 point, engine::Vector2 waypoint, float tolerance);
  // The length of the polyline; 0 for fewer than 2 points.
  static float CalculatePathDistance(const Path& path);

  static engine::Vector2 QuadraticBezierPoint(engine::Vector2 p0, engine::Vector2 p1, engine::Vector2 p2, float t);
  static engine::Vector2 CubicBezierPoint(engine::Vector2 p0, engine::Vector2 p1, engine::Vector2 p2,
                                          engine::Vector2 p3, float t);

  // `segmentsPerEdge` evenly spaced points on each edge, then the last point; fewer than 2 points are
  // returned unchanged, none stays none.
  static std::optional<Path> SmoothPath(const std::optional<Path>& path, int segmentsPerEdge = 5);
  // A polyline through every waypoint, its points closer together near each waypoint; 2 points are
  // smoothed evenly, fewer are returned unchanged, none stays none.
  static std::optional<Path> GenerateBezierPath(const std::optional<Path>& waypoints, int segmentsPerCurve = 10);
};

}  // namespace tovak::game
