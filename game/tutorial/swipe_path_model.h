#pragma once
// What a swipe step asks of the player and how a swipe is judged: SwipePathModel (an angle and a
// distance, or a list of waypoints given as scene objects or as UI rects) and SwipeDetectionConfig.
// Plain values; main thread only (the waypoints are scene objects).

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"

namespace tovak::game {

enum class SwipeDetectionType : int32_t {
  OnPointerDown = 0,  // any press counts as the swipe
  OnPointerUp = 1,    // the swipe is judged when the finger or button is released
};

struct SwipeDetectionConfig {
  SwipeDetectionConfig() = default;
  explicit SwipeDetectionConfig(float minSwipeDistance, float angleTolerance = 30, bool requireExactPath = false,
                                float pathTolerance = 100,
                                SwipeDetectionType detectionType = SwipeDetectionType::OnPointerUp)
      : MinSwipeDistance(minSwipeDistance),
        AngleTolerance(angleTolerance),
        RequireExactPath(requireExactPath),
        PathTolerance(pathTolerance),
        DetectionType(detectionType) {}

  // NOTE: these settable properties keep the names the tutorial scripts use for them.
  float MinSwipeDistance = 50;  // in the parent rect's units
  float AngleTolerance = 30;    // degrees either side of the required angle
  bool RequireExactPath = false;
  float PathTolerance = 100;    // how near a waypoint counts as reached
  SwipeDetectionType DetectionType = SwipeDetectionType::OnPointerUp;
};

class SwipePathModel {
 public:
  // Angle in degrees counter-clockwise from the positive x axis (0 rightwards, 90 upwards).
  SwipePathModel(float angle, float distance) : angle_(angle), distance_(distance) {}
  explicit SwipePathModel(std::vector<engine::Ref<engine::Transform>> waypoints) : waypoints_(std::move(waypoints)) {}
  explicit SwipePathModel(std::vector<engine::Ref<engine::RectTransform>> rectWaypoints)
      : rect_waypoints_(std::move(rectWaypoints)) {}

  std::optional<float> Angle() const { return angle_; }
  float Distance() const { return distance_; }
  const std::vector<engine::Ref<engine::Transform>>& Waypoints() const { return waypoints_; }
  const std::vector<engine::Ref<engine::RectTransform>>& RectWaypoints() const { return rect_waypoints_; }

  bool IsAngleBased() const { return angle_.has_value(); }
  // Either list holds more than one waypoint.
  bool IsWaypointBased() const { return waypoints_.size() > 1 || rect_waypoints_.size() > 1; }
  int WaypointCount() const {
    return static_cast<int>(!waypoints_.empty() ? waypoints_.size() : rect_waypoints_.size());
  }

 private:
  std::optional<float> angle_;
  float distance_ = 0;
  std::vector<engine::Ref<engine::Transform>> waypoints_;
  std::vector<engine::Ref<engine::RectTransform>> rect_waypoints_;
};

using SwipePathModelPtr = std::shared_ptr<SwipePathModel>;

}  // namespace tovak::game
