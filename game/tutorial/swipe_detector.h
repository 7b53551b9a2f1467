#pragma once
// SwipeDetector: recognises the swipe of a swipe step from raw touch or mouse input of the whole screen,
// once per frame, and raises OnSwipeDetected. It records one swipe at a time (the first touch, or the
// primary mouse button); points are kept in the parent rect's local space.
//
// Made by the swipe step on its own object under the tutorial's UI root and destroyed when the step ends.
// Main thread only.

#include <memory>
#include <set>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "game/tutorial/swipe_path_model.h"

namespace tovak::game {

class SwipeDetector : public engine::Behaviour {
 public:
  SwipePathModelPtr PathModel;
  std::shared_ptr<SwipeDetectionConfig> Config;
  engine::Ref<engine::RectTransform> ParentRect;

  // Raised from the frame callback when a swipe was recognised (with OnPointerDown, on the press).
  engine::Event<> OnSwipeDetected;

  // Sets what to recognise; a null config gets the defaults. Main thread, before the next frame.
  void Initialize(SwipePathModelPtr pathModel, std::shared_ptr<SwipeDetectionConfig> config,
                  engine::RectTransform* parentRect);
  // The waypoints in the parent rect's space; false without a path model or a parent rect.
  bool CalculateTargetLocalPath();

  // What the recording holds, for the step and for tests.
  bool IsTracking() const { return is_tracking_; }
  const std::vector<engine::Vector2>& RecordedSwipe() const { return swipe_path_; }
  const std::set<int>& WaypointsReached() const { return waypoints_reached_; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void HandleTouches();
  void HandleMouse();
  void OnSwipeStart(engine::Vector2 screenPos);
  void OnSwipeUpdate(engine::Vector2 screenPos);
  void OnSwipeEnd(engine::Vector2 screenPos);
  bool ToLocal(engine::Vector2 screenPos, engine::Vector2& local) const;
  void MarkWaypointsNear(engine::Vector2 point);
  bool IsAngleSwipe(engine::Vector2 start, engine::Vector2 end) const;
  bool IsWaypointSwipe();

  bool is_tracking_ = false;
  engine::Vector2 start_local_pos_;
  std::vector<engine::Vector2> swipe_path_;
  std::set<int> waypoints_reached_;
  std::vector<engine::Vector2> target_local_path_;
  bool has_target_path_ = false;
  int tracked_touch_id_ = -1;
};

}  // namespace tovak::game
