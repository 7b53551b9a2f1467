/*
 * Drives a hand that taps towards its target. BaseTutorialPointer::Show picks the hand through
 * ConfigureVisual, places the rect, and then takes the loop from CreateAnimationSequence. The side
 * is kept in left_hand_, which mirrors the sideways drift and the press tilt, so it has to be set
 * before the sequence is built.
 */
#include "game/tutorial/tutorial_hand_pointer.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"

namespace tovak::game {

using engine::Ease;
using engine::Vector2;
using engine::Vector3;
namespace tween = engine::tween;

// fmod keeps the sign: 630 becomes 270 and takes the left hand, while -90 stays -90 and takes the
// right. Exactly 180 is still the right hand.
bool HandImages::UsesLeftHand(float angle) { return std::fmod(angle, 360.0f) > 180; }

bool HandImages::Configure(engine::Image* rightHandImage, engine::Image* leftHandImage,
                           const engine::SpritePtr& handSprite, float angle) {
  const bool left = UsesLeftHand(angle);
  if (rightHandImage) {
    rightHandImage->SetSprite(handSprite);
    rightHandImage->gameObject()->SetActive(!left);
  }
  if (leftHandImage) {
    leftHandImage->SetSprite(handSprite);
    leftHandImage->gameObject()->SetActive(left);
  }
  return left;
}

void TutorialHandPointer::ConfigureVisual(const PointerArgs& args) {
  left_hand_ = HandImages::Configure(rightHandImage.get(), leftHandImage.get(), handSprite, args.Angle());
}

engine::Sequence TutorialHandPointer::CreateAnimationSequence() {
  engine::RectTransform* rect = GetRect();
  const Vector2 d = DirectionToTarget();
  // Sideways unit vector: d turned a quarter clockwise for the left hand, counter-clockwise for
  // the right. On the target's centre d and p are both zero, which leaves the tilt and the scale
  // as the visible motion.
  const Vector2 p = left_hand_ ? Vector2(d.y, -d.x) : Vector2(-d.y, d.x);
  const float s = left_hand_ ? -1.0f : 1.0f;
  const Vector2 p0 = start_pos_;
  const float z0 = start_z_;
  const float m = moveDistance;
  const float t = tiltAngle;
  const float tD = tapDownDuration;
  const float tR = releaseDuration;
  const float z1 = z0 + s * 0.15f * t;
  auto rotate = [rect](float z, float duration) { return tween::LocalRotateTo(rect, Vector3(0, 0, z), duration); };

  engine::Sequence sequence = tween::NewSequence();
  // With the default values the hand draws back 1.92, presses 16 forward and 2.88 sideways, then
  // settles; a loop lasts 0.0825 + 0.15 + 0.25 + 0.0875 + 0.075 = 0.645 s. The last pair ends at
  // p0 and z0, so the restart does not jump.
  sequence.Append(tween::AnchoredPositionTo(rect, p0 - d * (0.12f * m), 0.55f * tD).SetEase(Ease::OutSine))
      .Join(rotate(z0 - 0.25f * t, 0.55f * tD).SetEase(Ease::OutSine))
      .Append(tween::AnchoredPositionTo(rect, p0 + d * m + p * (0.18f * m), tD).SetEase(Ease::OutQuad))
      .Join(rotate(z0 + s * t, tD).SetEase(Ease::OutQuad))
      .Join(tween::ScaleTo(rect, 0.97f, 0.75f * tD).SetEase(Ease::OutSine))
      .Append(tween::AnchoredPositionTo(rect, p0 - p * (0.08f * m), tR).SetEase(Ease::InOutSine))
      .Join(rotate(z1, tR).SetEase(Ease::InOutSine))
      .Join(tween::ScaleTo(rect, 1.0f, 0.85f * tR).SetEase(Ease::OutSine))
      .Append(tween::AnchoredPositionTo(rect, p0 + p * (0.45f * 0.08f * m), 0.35f * tR).SetEase(Ease::OutSine))
      .Join(rotate(z1 + 0.6f * (z0 - z1), 0.35f * tR).SetEase(Ease::OutSine))
      .Append(tween::AnchoredPositionTo(rect, p0, 0.3f * tR).SetEase(Ease::OutSine))
      .Join(rotate(z0, 0.3f * tR).SetEase(Ease::OutSine));
  sequence.SetLoops(-1, engine::LoopType::Restart);
  return sequence;
}

}  // namespace tovak::game
