/*
 * Chooses the arrow's sprite by the requested colour and builds its endless tap: out towards the
 * target while squashing, most of the way back while stretching, then home. Positions and scales
 * are computed from the stored start values, not from the current ones, so repeated taps do not
 * drift.
 */
#include "game/tutorial/tutorial_arrow_pointer.h"

#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"

namespace tovak::game {

using engine::Ease;
using engine::Vector2;
using engine::Vector3;
namespace tween = engine::tween;

void TutorialArrowPointer::ConfigureVisual(const PointerArgs& args) {
  if (!image || variants.empty()) return;
  const TutorialArrowPointerVariant* chosen = nullptr;
  for (const auto& variant : variants) {
    if (variant.color == args.GetArrowPointerColor()) {
      chosen = &variant;
      break;
    }
  }
  // Covers both a colour without a variant and a variant without a sprite; the list is not empty
  // here.
  if (!chosen || !chosen->sprite) chosen = &variants.front();
  image->SetSprite(chosen->sprite);
}

engine::Sequence TutorialArrowPointer::CreateAnimationSequence() {
  engine::RectTransform* rect = GetRect();
  Vector2 d = DirectionToTarget();
  // On the target's centre the arrow taps straight down.
  if (d.x * d.x + d.y * d.y < 0.0001f) d = {0, -1};
  const Vector2 p0 = start_pos_;
  const Vector3 s = start_scale_;
  const float m = moveDistance;
  const float tD = tapDownDuration;
  const float tR = releaseDuration;

  engine::Sequence sequence = tween::NewSequence();
  // Append begins a stage after the previous one and Join runs beside it. With the default values
  // the arrow moves 16 units in 0.15 s, scaled to 1.12 by 0.85, then returns to 2.4 units out
  // before settling.
  sequence.Append(tween::AnchoredPositionTo(rect, p0 + d * m, tD).SetEase(Ease::OutCubic))
      .Join(tween::ScaleTo(rect, Vector3(s.x * (1 + bulgeX), s.y * (1 - squashY), s.z), 0.9f * tD)
                .SetEase(Ease::OutSine))
      .Append(tween::AnchoredPositionTo(rect, p0 + d * (0.15f * m), 0.65f * tR).SetEase(Ease::InOutSine))
      .Join(tween::ScaleTo(rect, Vector3(s.x * (1 - compressX), s.y * (1 + stretchY), s.z), 0.65f * tR)
                .SetEase(Ease::OutSine))
      .Append(tween::AnchoredPositionTo(rect, p0, 0.35f * tR).SetEase(Ease::OutSine))
      .Join(tween::ScaleTo(rect, s, 0.35f * tR).SetEase(Ease::OutSine));
  // The last stage ends on p0 and s, so restarting causes no visible jump.
  sequence.SetLoops(-1, engine::LoopType::Restart);
  return sequence;
}

}  // namespace tovak::game
