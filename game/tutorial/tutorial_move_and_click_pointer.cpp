/*
 * Drives a hand that slides in to its target, taps by shrinking and tilting, and waits.
 * ConfigureVisual stores the move arguments and the side of the hand, and CreateAnimationSequence,
 * called later in the same Show, reads both.
 */
#include "game/tutorial/tutorial_move_and_click_pointer.h"

#include <stdexcept>

#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "game/tutorial/tutorial_hand_pointer.h"

namespace tovak::game {

using engine::Ease;
using engine::Vector3;
namespace tween = engine::tween;

void TutorialMoveAndClickPointer::ConfigureVisual(const PointerArgs& args) {
  const auto* moveArgs = dynamic_cast<const MoveAndClickArgs*>(&args);
  // Show calls this before Place and StartAnimation, so arguments of the wrong kind leave the
  // pointer's position and sequence as they were.
  if (!moveArgs) throw std::invalid_argument("TutorialMoveAndClickPointer needs MoveAndClickArgs");
  move_args_ = *moveArgs;
  left_hand_ = HandImages::Configure(rightHandImage.get(), leftHandImage.get(), handSprite, args.Angle());
}

engine::Sequence TutorialMoveAndClickPointer::CreateAnimationSequence() {
  engine::RectTransform* rect = GetRect();
  const MoveAndClickArgs args = move_args_.value_or(MoveAndClickArgs());
  const float s = left_hand_ ? -1.0f : 1.0f;
  const auto p0 = start_pos_;
  const float z0 = start_z_;
  const auto from = p0 + args.MoveFromOffset();
  // start_pos_ was recorded before this shift, so StopAnimation returns the hand to p0 by the
  // target and not to the offset.
  rect->SetAnchoredPosition(from);

  engine::Sequence sequence = tween::NewSequence();
  // NOTE: every loop restarts at the offset: the move's start value is read once, at `from`.
  sequence.Append(tween::AnchoredPositionTo(rect, p0, args.MoveDuration()).SetEase(Ease::OutQuad))
      .Append(tween::ScaleTo(rect, 0.85f, 0.15f).SetEase(Ease::OutBack))
      .Join(tween::LocalRotateTo(rect, Vector3(0, 0, z0 + s * tiltAngle), 0.15f).SetEase(Ease::OutBack))
      .Append(tween::ScaleTo(rect, 1.0f, 0.15f))
      .Join(tween::LocalRotateTo(rect, Vector3(0, 0, z0), 0.15f));
  // A stay of zero adds no interval, and a loop is then the move plus 0.3 s of tapping.
  if (args.StayDuration() > 0) sequence.AppendInterval(args.StayDuration());
  sequence.SetLoops(-1, engine::LoopType::Restart);
  return sequence;
}

}  // namespace tovak::game
