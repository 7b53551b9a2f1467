/*
 * Shows a hand that repeats a swipe over a tutorial target until its animation is stopped. Show()
 * reads the path from the args, turns it into points in the parent rect's space and only then
 * activates the object and starts the animation, which is built from those stored points. A
 * missing path or one with fewer than two points logs a warning and starts nothing.
 */
#include "game/tutorial/tutorial_swipe_pointer.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/canvas_group.h"
#include "game/tutorial/swipe_path_helper.h"

namespace tovak::game {

using engine::Ease;
using engine::Vector2;
namespace tween = engine::tween;

namespace {

// Throws for any other kind of args. The result refers into the caller's object and is valid only
// as long as that is.
const SwipeArgs& AsSwipeArgs(const PointerArgs& args) {
  const auto* swipeArgs = dynamic_cast<const SwipeArgs*>(&args);
  if (!swipeArgs) throw std::invalid_argument("TutorialSwipePointer needs SwipeArgs");
  return *swipeArgs;
}

// The point at `fraction` of the polyline's length.
Vector2 PointAlong(const std::vector<Vector2>& path, const std::vector<float>& lengths, float fraction) {
  // lengths[i] is the distance from the start to path[i], so both lists have the same size and
  // must not be empty. With lengths 0, 100, 300 and fraction 0.5, the distance 150 falls in the
  // second segment at t = 0.25.
  const float total = lengths.back();
  if (total <= 0) return path.back();
  const float at = engine::Mathf::Clamp01(fraction) * total;
  for (size_t i = 1; i < path.size(); ++i) {
    if (at <= lengths[i]) {
      const float span = lengths[i] - lengths[i - 1];
      // The span is zero when the first two points coincide and the fraction is 0; the test avoids
      // dividing by it.
      const float t = span > 0 ? (at - lengths[i - 1]) / span : 0;
      return path[i - 1] + (path[i] - path[i - 1]) * t;
    }
  }
  return path.back();
}

}  // namespace

void TutorialSwipePointer::ConfigureVisual(const PointerArgs& args) {
  const SwipeArgs& swipeArgs = AsSwipeArgs(args);
  path_model_ = swipeArgs.SwipePath();
  if (!path_model_) {
    engine::Debug::LogWarning("TutorialSwipePointer: SwipePath is null in PointerArgs");
    return;
  }
  args_offset_ = swipeArgs.Offset();
  args_radius_offset_ = swipeArgs.RadiusOffset();
  if (handImage) handImage->SetSprite(handSprite);
}

void TutorialSwipePointer::Show(engine::RectTransform* target, const PointerArgs& args) {
  target_rect_ = target;
  target_ = target;
  // Cleared first, so that no path of an earlier call remains if ConfigureVisual() throws.
  path_model_ = nullptr;
  ConfigureVisual(args);
  if (!path_model_) return;
  if (path_model_->IsAngleBased()) {
    local_path_ = BuildAnglePath();
  } else if (path_model_->IsWaypointBased()) {
    local_path_ = BuildWaypointPath();
  } else {
    local_path_.clear();
  }
  if (local_path_.size() < 2) {
    engine::Debug::LogWarning("TutorialSwipePointer: Cannot show, invalid path");
    return;
  }
  // Placed before activation, so the hand doesn't appear at its old position first.
  if (engine::RectTransform* rect = GetRect()) rect->SetAnchoredPosition(local_path_.front());
  gameObject()->SetActive(true);
  StartAnimation();
}

// Angles run counter-clockwise from the right: 90 degrees and distance 300 from (0, 0) give the
// points (0, 0) and (0, 300).
std::vector<Vector2> TutorialSwipePointer::BuildAnglePath() const {
  const float a = *path_model_->Angle() * engine::Mathf::Deg2Rad;
  const Vector2 direction{std::cos(a), std::sin(a)};
  Vector2 start;
  if (target_rect_) {
    start = CenterIn(target_rect_.get(), ParentRect());
    // Zero starts at the target's centre; any other value starts outside it. A half extent of 100
    // and an offset of 20 start 120 from the centre.
    if (args_radius_offset_ != 0)
      start += direction * (LargerHalfExtentIn(target_rect_.get(), ParentRect()) + args_radius_offset_);
  }
  start += args_offset_;
  return {start, start + direction * path_model_->Distance()};
}

// Waypoints() wins when it is filled; RectWaypoints() is used only when it is empty.
std::vector<Vector2> TutorialSwipePointer::BuildWaypointPath() const {
  std::vector<Vector2> path = !path_model_->Waypoints().empty()
                                  ? SwipePathHelper::TransformsToLocalPath(path_model_->Waypoints(), ParentRect())
                                  : SwipePathHelper::RectTransformsToLocalPath(path_model_->RectWaypoints(),
                                                                               ParentRect());
  if (args_offset_.x * args_offset_.x + args_offset_.y * args_offset_.y >= 1e-10f)
    for (Vector2& point : path) point += args_offset_;
  return path;
}

engine::Sequence TutorialSwipePointer::CreateAnimationSequence() {
  engine::Sequence sequence = tween::NewSequence();
  if (local_path_.size() < 2) {
    engine::Debug::LogWarning("TutorialSwipePointer: Invalid path for animation");
    return sequence;
  }
  engine::RectTransform* rect = GetRect();
  const Vector2 q0 = local_path_.front();
  const Vector2 q1 = local_path_.back();
  rect->SetAnchoredPosition(q0);
  engine::CanvasGroup* group = nullptr;
  if (handImage) {
    engine::GameObject* handObject = handImage->gameObject();
    group = handObject->GetComponent<engine::CanvasGroup>();
    if (!group) group = handObject->AddComponent<engine::CanvasGroup>();
    // Each round fades in from here and fades out to 0 again, so a restart shows no jump in
    // brightness.
    group->alpha = 0;
  }

  if (group) sequence.Append(tween::FadeTo(group, 1, fadeInDuration).SetEase(Ease::OutCubic));
  if (pauseAtStart > 0) sequence.AppendInterval(pauseAtStart);
  if (path_model_ && path_model_->IsWaypointBased() && local_path_.size() > 2) {
    // Curve and lengths are shared with the tween's setter, which still needs them after this
    // function has returned.
    auto curve = std::make_shared<std::vector<Vector2>>(*SwipePathHelper::GenerateBezierPath(local_path_, 20));
    auto lengths = std::make_shared<std::vector<float>>(curve->size(), 0.0f);
    for (size_t i = 1; i < curve->size(); ++i)
      (*lengths)[i] = (*lengths)[i - 1] + ((*curve)[i] - (*curve)[i - 1]).magnitude();
    engine::Ref<engine::RectTransform> target(rect);
    // At an even speed along the curve: the tween runs a fraction of its length.
    sequence.Append(tween::To<float>([] { return 0.0f; },
                                     [curve, lengths, target](float f) {
                                       if (target) target->SetAnchoredPosition(PointAlong(*curve, *lengths, f));
                                     },
                                     1.0f, swipeDuration)
                        .SetEase(Ease::InOutSine)
                        .SetTarget(rect));
  } else {
    sequence.Append(tween::AnchoredPositionTo(rect, q1, swipeDuration).SetEase(Ease::InOutSine));
  }
  if (pauseAtEnd > 0) sequence.AppendInterval(pauseAtEnd);
  if (group) sequence.Append(tween::FadeTo(group, 0, fadeOutDuration).SetEase(Ease::InCubic));
  engine::Ref<engine::RectTransform> target(rect);
  // Runs after the fade-out, so the jump back to the start isn't seen on the hand image. The
  // reference is tested because the target may be gone by then.
  sequence.AppendCallback([target, q0] {
    if (target) target->SetAnchoredPosition(q0);
  });
  sequence.AppendInterval(resetDuration);
  sequence.SetLoops(-1, engine::LoopType::Restart);
  return sequence;
}

}  // namespace tovak::game
