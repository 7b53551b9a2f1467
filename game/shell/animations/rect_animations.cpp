/*
 * Turns the configured values of each kind into a single tween on the target rect and wraps it
 * with SequenceOf. Each CreateSequence fetches its target first, so a missing one throws before
 * anything is changed. Position kinds work from the anchored position recorded by
 * SetOriginalValues, while rotation and scale start from their own values.
 */
#include "game/shell/animations/rect_animations.h"

#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/ui_tweens.h"

namespace tovak::game {

namespace {

// Both is 3, the bits of From and To together, so it passes either test; None passes neither.
bool Has(AnimationType type, AnimationType bit) {
  return (static_cast<int32_t>(type) & static_cast<int32_t>(bit)) != 0;
}

}  // namespace

void BaseRectAnimation::SetOriginalValues() {
  if (targetRect) original_anchored_position_ = targetRect->anchoredPosition();
}

engine::RectTransform* BaseRectAnimation::Target() const {
  engine::RectTransform* target = targetRect.get();
  if (!target) throw std::logic_error("The animation on '" + gameObject()->name() + "' has no target rect");
  return target;
}

engine::Sequence AnchorPositionAnimation::CreateSequence() {
  engine::RectTransform* target = Target();
  // With From alone the target goes from its own start value to the recorded position; with To
  // alone it is the other way round.
  const engine::Vector2 start = Has(animationType, AnimationType::From) ? from : OriginalAnchoredPosition();
  const engine::Vector2 end = Has(animationType, AnimationType::To) ? to : OriginalAnchoredPosition();
  // Without this the start value goes unused and the tween sets off from wherever the target is.
  if (setStartPosition) target->SetAnchoredPosition(start);
  return SequenceOf(engine::tween::AnchoredPositionTo(target, end, duration));
}

engine::Sequence MotionAnimation::CreateSequence() {
  engine::RectTransform* target = Target();
  // Read into a local because an override may return a different value at each call; placing and
  // moving must use the same one.
  const engine::Vector2 offset = FromAnchoredPosition();
  const engine::Vector2 origin = OriginalAnchoredPosition();
  auto place = [&](engine::Vector2 at) {
    // With keepY the current Y is written back, so a Y changed by something else survives the
    // placing.
    target->SetAnchoredPosition(keepY ? engine::Vector2(at.x, target->anchoredPosition().y) : at);
  };
  auto moveTo = [&](engine::Vector2 end) {
    return keepY ? engine::tween::AnchoredXTo(target, end.x, duration)
                 : engine::tween::AnchoredPositionTo(target, end, duration);
  };

  engine::Tween motion;
  // With a recorded x of 100 and an offset of 10, this case jumps to 110 and moves to 100. The
  // absolute move out heads for 110 from the current place, and the relative one jumps to 100 and
  // then moves by 10.
  if (isIn && !isRelative) {
    place(origin + offset);
    motion = moveTo(origin);
  } else if (isIn) {
    motion = moveTo(offset).SetRelative();
  } else if (!isRelative) {
    motion = moveTo(origin + offset);
  } else {
    place(origin);
    motion = moveTo(offset).SetRelative();
  }
  return SequenceOf(motion);
}

engine::Sequence RotateAnimation::CreateSequence() {
  engine::RectTransform* target = Target();
  target->SetRotation(engine::Quaternion::Euler(from));
  // This mode keeps whole turns: going from 0 to 720 degrees spins twice instead of taking the
  // shortest way.
  return SequenceOf(engine::tween::RotateTo(target, to, duration, engine::RotateMode::FastBeyond360));
}

engine::Sequence ScaleAnimation::CreateSequence() {
  engine::RectTransform* target = Target();
  target->SetLocalScale(from);
  return SequenceOf(engine::tween::ScaleTo(target, to, duration));
}

}  // namespace tovak::game
