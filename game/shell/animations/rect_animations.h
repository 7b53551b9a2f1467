#pragma once
// The configured animations of a rect transform: its anchored position (AnchorPositionAnimation and
// MotionAnimation), its world rotation (RotateAnimation) and its local scale (ScaleAnimation). Each builds
// a sequence of one tween of `duration` seconds with the animation's delay and ease. What a kind sets "at
// once" it sets when the sequence is built, that is when the animation is played.
//
// Main thread only. A kind played without its target throws std::logic_error from the play.

#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "game/shell/animations/base_animation.h"

namespace tovak::game {

class BaseRectAnimation : public BaseAnimation {
 public:
  // ---- layout data
  engine::Ref<engine::RectTransform> targetRect;

  // The target's anchored position when this component was created; every play starts from it.
  engine::Vector2 OriginalAnchoredPosition() const { return original_anchored_position_; }

 protected:
  void SetOriginalValues() override;
  // The target rect; std::logic_error when the layout left it unset or it is gone.
  engine::RectTransform* Target() const;

 private:
  engine::Vector2 original_anchored_position_;
};

// Which ends of an AnchorPositionAnimation are its own values; the others are the recorded position.
enum class AnimationType : int32_t { None = 0, From = 1, To = 2, Both = 3 };

// Tweens the anchored position from `from` (or the recorded position) to `to` (or the recorded position).
class AnchorPositionAnimation : public BaseRectAnimation {
 public:
  AnimationType animationType = AnimationType::Both;
  engine::Vector2 from;
  engine::Vector2 to;
  bool setStartPosition = false;  // place the target at the start when the play begins

 protected:
  engine::Sequence CreateSequence() override;
};

// Moves the target by an offset into or out of its recorded position:
//   in,  absolute: placed at recorded + offset, tweened to recorded;
//   in,  relative: tweened by + offset from wherever it is;
//   out, absolute: tweened to recorded + offset;
//   out, relative: placed at recorded, tweened by + offset.
// With keepY only X is placed and tweened.
class MotionAnimation : public BaseRectAnimation {
 public:
  engine::Vector2 fromAnchoredPosition;
  bool isIn = false;
  bool isRelative = false;
  bool keepY = false;

  // The offset of the motion; read once per play.
  virtual engine::Vector2 FromAnchoredPosition() const { return fromAnchoredPosition; }

 protected:
  engine::Sequence CreateSequence() override;
};

// Sets the target's world rotation to `from` (Euler degrees), then turns it to `to` as given, turns
// beyond 360 degrees included.
class RotateAnimation : public BaseRectAnimation {
 public:
  engine::Vector3 from;
  engine::Vector3 to;

 protected:
  engine::Sequence CreateSequence() override;
};

// Sets the target's local scale to `from`, then tweens it to `to`.
class ScaleAnimation : public BaseRectAnimation {
 public:
  engine::Vector3 from;
  engine::Vector3 to;

 protected:
  engine::Sequence CreateSequence() override;
};

}  // namespace tovak::game
