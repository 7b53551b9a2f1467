#pragma once
// BaseTutorialPointer: a UI pointer that stands around a target rect and plays an endless animation
// there (the arrow, hand, move-and-click and swipe pointers). Positions are in the pointer parent's
// local space, applied as the pointer's anchored position; rotations are its local z angle in degrees.
//
// Pooled by the tutorial service: taken out active, shown, and hidden (which deactivates it and so
// returns it to its pool). Main thread only.

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/tutorial/pointer_args.h"

namespace tovak::game {

class BaseTutorialPointer : public TovakBehaviour {
 public:
  // Places the pointer at `target` and starts its animation; the caller has activated it and parented it
  // under a rect. A swipe pointer builds its path instead of placing (see TutorialSwipePointer).
  virtual void Show(engine::RectTransform* target, const PointerArgs& args);
  // Stops the animation, forgets the target and deactivates the pointer.
  void Hide();
  // Positions and turns the pointer around its target; nothing without a target.
  void Place();
  // Records the current position, angle and scale as the animation's start and plays a new sequence.
  void StartAnimation();
  // Kills the sequence and puts back the start position, angle and scale.
  void StopAnimation();

  engine::RectTransform* TargetRect() const { return target_.get(); }
  engine::RectTransform* GetRect() const;
  engine::RectTransform* ParentRect() const;
  bool IsAnimating() const { return anim_sequence_.IsActive(); }

  // The pointer's anchored position and z angle for a target, as Place computes them (parent space).
  struct Placement {
    engine::Vector2 position;
    float rotationZ = 0;
  };
  static Placement ComputePlacement(const engine::RectTransform* target, const engine::RectTransform* parent,
                                    engine::Vector2 offset, float angle, float radiusOffset, bool faceCenter);
  // The target's centre in the parent's space and its larger half-extent there.
  static engine::Vector2 CenterIn(const engine::RectTransform* target, const engine::RectTransform* parent);
  static float LargerHalfExtentIn(const engine::RectTransform* target, const engine::RectTransform* parent);

 protected:
  virtual void ConfigureVisual(const PointerArgs& args) = 0;
  // The endless sequence, built around the recorded start values.
  virtual engine::Sequence CreateAnimationSequence() = 0;

  // The unit direction from the start position to the target's centre; zero when they meet.
  engine::Vector2 DirectionToTarget() const;

  engine::Vector3 start_scale_ = engine::Vector3::one();
  engine::Vector2 start_pos_;
  float start_z_ = 0;
  engine::Ref<engine::RectTransform> target_;
  engine::Vector2 offset_;
  float angle_ = 0;
  float radius_offset_ = 0;
  bool face_center_ = true;
  engine::Sequence anim_sequence_;
};

}  // namespace tovak::game
