/*
 * Turns the pointer input of each frame into a start, updates and an end, and decides at the end
 * whether the recorded swipe matches the path model. Points are converted to ParentRect's local
 * space as they arrive. Waypoints are marked during the updates, so the end only checks the marks
 * and the drawn length, while an angle swipe is judged from its first and last point. Initialize
 * has to supply the model and the parent before a swipe can match.
 */
#include "game/tutorial/swipe_detector.h"

#include "engine/input/input.h"
#include "engine/ui/rect_transform_utility.h"
#include "game/tutorial/swipe_path_helper.h"

namespace tovak::game {

using engine::Input;
using engine::TouchPhase;
using engine::Vector2;

void SwipeDetector::Awake() {
  if (!Config) Config = std::make_shared<SwipeDetectionConfig>();
}

void SwipeDetector::Initialize(SwipePathModelPtr pathModel, std::shared_ptr<SwipeDetectionConfig> config,
                               engine::RectTransform* parentRect) {
  PathModel = std::move(pathModel);
  Config = config ? std::move(config) : std::make_shared<SwipeDetectionConfig>();
  ParentRect = parentRect;
  // The waypoints are converted at the positions they have now, and the marking during a drag
  // compares against this stored copy.
  if (PathModel && PathModel->IsWaypointBased()) CalculateTargetLocalPath();
}

bool SwipeDetector::CalculateTargetLocalPath() {
  if (!PathModel || !ParentRect) return false;
  if (!PathModel->Waypoints().empty()) {
    target_local_path_ = SwipePathHelper::TransformsToLocalPath(PathModel->Waypoints(), ParentRect.get());
    has_target_path_ = true;
  } else if (!PathModel->RectWaypoints().empty()) {
    target_local_path_ = SwipePathHelper::RectTransformsToLocalPath(PathModel->RectWaypoints(), ParentRect.get());
    has_target_path_ = true;
  }
  return true;
}

void SwipeDetector::Update() {
  // Touch goes first, so where the platform also reports a finger as mouse button 0, the same
  // gesture is not fed in twice while the finger is down.
  if (Input::touchCount() > 0) {
    HandleTouches();
  } else if (Input::GetMouseButtonDown(0) || Input::GetMouseButton(0) || Input::GetMouseButtonUp(0)) {
    HandleMouse();
  }
}

void SwipeDetector::HandleTouches() {
  const auto touches = Input::touches();
  // Adopts the first finger when none is followed. Other fingers are then ignored until this one
  // ends, so their points do not mix into the recorded path.
  if (tracked_touch_id_ == -1) tracked_touch_id_ = touches.front().fingerId;
  const engine::Touch* touch = nullptr;
  for (const auto& t : touches)
    if (t.fingerId == tracked_touch_id_) touch = &t;
  if (!touch) return;
  const engine::Touch current = *touch;  // the span may not outlive a handler that reads input again
  switch (current.phase) {
    case TouchPhase::Began:
      OnSwipeStart(current.position);
      break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      OnSwipeUpdate(current.position);
      break;
    // A cancelled touch is judged like a lifted one. Resetting the id lets the next touch be
    // adopted.
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      OnSwipeEnd(current.position);
      tracked_touch_id_ = -1;
      break;
  }
}

void SwipeDetector::HandleMouse() {
  const auto mouse = Input::mousePosition();
  const Vector2 at{mouse.x, mouse.y};
  // The press is asked for first, because the button also reads as held in that frame; taken as an
  // update, it would not start a recording.
  if (Input::GetMouseButtonDown(0)) {
    OnSwipeStart(at);
  } else if (Input::GetMouseButton(0)) {
    OnSwipeUpdate(at);
  } else if (Input::GetMouseButtonUp(0)) {
    OnSwipeEnd(at);
  }
}

bool SwipeDetector::ToLocal(Vector2 screenPos, Vector2& local) const {
  if (!ParentRect) return false;
  return engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*ParentRect, screenPos, local);
}

void SwipeDetector::OnSwipeStart(Vector2 screenPos) {
  is_tracking_ = true;
  Vector2 local;
  // If the conversion fails, the earlier start point stays in use. The path gets its first point
  // either way, so it is not empty while a swipe is tracked.
  if (ToLocal(screenPos, local)) start_local_pos_ = local;
  swipe_path_.clear();
  swipe_path_.push_back(start_local_pos_);
  waypoints_reached_.clear();
  if (Config && Config->DetectionType == SwipeDetectionType::OnPointerDown) OnSwipeDetected.Invoke();
}

void SwipeDetector::OnSwipeUpdate(Vector2 screenPos) {
  if (!is_tracking_) return;
  Vector2 local;
  if (!ToLocal(screenPos, local)) return;
  swipe_path_.push_back(local);
  if (PathModel && PathModel->IsWaypointBased() && has_target_path_) MarkWaypointsNear(local);
}

// Marks the waypoints within the tolerance of one point. Indices are visited in ascending order,
// so a single point can mark several neighbours. In exact mode the set size tells whether the
// order holds: with nothing reached yet, index 2 makes the size 1 instead of 3 and is taken out
// again, while index 0 gives 1 and stays.
void SwipeDetector::MarkWaypointsNear(Vector2 point) {
  const float tolerance = Config ? Config->PathTolerance : SwipeDetectionConfig().PathTolerance;
  const bool exact = Config && Config->RequireExactPath;
  for (int i = 0; i < static_cast<int>(target_local_path_.size()); ++i) {
    if (waypoints_reached_.contains(i)) continue;
    if (!SwipePathHelper::IsNearWaypoint(point, target_local_path_[static_cast<size_t>(i)], tolerance)) continue;
    waypoints_reached_.insert(i);
    // In exact mode a waypoint counts only once every earlier one was reached first.
    if (exact && static_cast<int>(waypoints_reached_.size()) != i + 1) waypoints_reached_.erase(i);
  }
}

void SwipeDetector::OnSwipeEnd(Vector2 screenPos) {
  if (!is_tracking_) return;
  // Cleared before the event is raised, so handlers already see the swipe as finished.
  is_tracking_ = false;
  // A release that cannot be converted counts as ending at the start, which gives an angle swipe a
  // length of 0.
  Vector2 end = start_local_pos_;
  Vector2 local;
  if (ParentRect && ToLocal(screenPos, local)) end = local;
  swipe_path_.push_back(end);
  if (!PathModel) return;
  bool detected = false;
  if (PathModel->IsAngleBased()) {
    detected = IsAngleSwipe(start_local_pos_, end);
  } else if (PathModel->IsWaypointBased()) {
    detected = IsWaypointSwipe();
  }
  if (detected) OnSwipeDetected.Invoke();
}

// Compares the straight line from press to release, so the route between them does not matter.
// Length is tested before direction, because the angle of a very short move says little.
bool SwipeDetector::IsAngleSwipe(Vector2 start, Vector2 end) const {
  const SwipeDetectionConfig defaults;
  const SwipeDetectionConfig& config = Config ? *Config : defaults;
  if ((end - start).magnitude() < config.MinSwipeDistance) return false;
  if (!PathModel->Angle()) return false;
  return SwipePathHelper::IsAngleWithinTolerance(SwipePathHelper::CalculateAngle(start, end), *PathModel->Angle(),
                                                 config.AngleTolerance);
}

bool SwipeDetector::IsWaypointSwipe() {
  const SwipeDetectionConfig defaults;
  const SwipeDetectionConfig& config = Config ? *Config : defaults;
  if (!has_target_path_ || target_local_path_.size() <= 1) {
    if (!CalculateTargetLocalPath()) return false;
  }
  // Summed along the recorded points, so a detour adds to the length, unlike in the angle test.
  if (SwipePathHelper::CalculatePathDistance(swipe_path_) < config.MinSwipeDistance) return false;
  const int count = static_cast<int>(target_local_path_.size());
  if (config.RequireExactPath) {
    for (int i = 0; i < count; ++i)
      if (!waypoints_reached_.contains(i)) return false;
    return true;
  }
  // The set holds distinct indices, so passing the same waypoint twice counts once.
  return static_cast<int>(waypoints_reached_.size()) >= count;
}

}  // namespace tovak::game
