/*
 * Builds one tween sequence for a hint hand: grow in, slide or tap, shrink away. The set-up before
 * the branch and the completion callback after it are shared by both kinds. Activating, hiding by
 * scale and placing the hand happen during the call itself, so the hand is already in its starting
 * state while the delay runs.
 */
#include "game/shell/animations/hand_animation_utils.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"

namespace tovak::game {

namespace tween = engine::tween;
using engine::Ease;

engine::Sequence HandAnimationUtils::Animate(AnimType animType, engine::GameObject* handObject,
                                             engine::Vector3 startPos, engine::Vector3 targetPos, float duration,
                                             float delay, bool willBeClosed) {
  engine::Transform* hand = handObject->transform();
  handObject->SetActive(true);
  hand->SetLocalScale(engine::Vector3::zero());
  hand->SetLocalRotation(engine::Quaternion::identity());

  engine::Sequence sequence = tween::NewSequence();
  sequence.SetLink(handObject);
  if (delay > 0) sequence.AppendInterval(delay);

  if (animType == AnimType::Slide) {
    hand->SetPosition(startPos);
    // The two scale steps take 0.6 seconds and each pass takes one, so a duration of 2.5 gives
    // floor(1.9) = 1 pass and 3.0 gives floor(2.4) = 2. The minimum of one keeps a short duration
    // moving. An odd count ends on targetPos, an even one back on startPos.
    const int passes = static_cast<int>(std::floor(std::max(1.0f, duration - 0.6f)));
    sequence.Append(tween::ScaleTo(hand, 1.0f, 0.3f).SetEase(Ease::OutBack));
    sequence.Append(
        tween::MoveTo(hand, targetPos, 1.0f).SetEase(Ease::InOutSine).SetLoops(passes, engine::LoopType::Yoyo));
    sequence.Append(tween::ScaleTo(hand, 0.0f, 0.3f).SetEase(Ease::InBack));
  } else {
    hand->SetPosition(targetPos);
    // The move to where the hand already is holds it in place while it grows.
    sequence.Append(tween::MoveTo(hand, targetPos, 1.2f).SetEase(Ease::InOutSine));
    sequence.Join(tween::ScaleTo(hand, 1.0f, 0.8f).SetEase(Ease::OutBack));
    sequence.Append(tween::ScaleTo(hand, 0.8f, 0.3f).SetEase(Ease::InQuad));
    sequence.Append(tween::ScaleTo(hand, 1.0f, 0.3f).SetEase(Ease::OutQuad));
    // Two yoyo loops tilt the hand to 15 degrees and bring it back upright.
    sequence.Join(
        tween::LocalRotateTo(hand, {0, 0, 15}, 0.3f).SetEase(Ease::InOutSine).SetLoops(2, engine::LoopType::Yoyo));
    for (int tap = 0; tap < 3; ++tap) {
      sequence.Append(tween::ScaleTo(hand, 0.85f, 0.12f).SetEase(Ease::InQuad));
      sequence.Append(tween::ScaleTo(hand, 1.0f, 0.12f).SetEase(Ease::OutQuad));
    }
    sequence.Append(tween::ScaleTo(hand, 0.0f, 0.3f).SetEase(Ease::InBack));
  }

  // The callback holds a Ref rather than the raw pointer, so it can tell that the hand is gone
  // before touching it.
  engine::Ref<engine::GameObject> handRef(handObject);
  sequence.OnComplete([handRef, willBeClosed] {
    if (!handRef) return;
    if (willBeClosed) handRef->SetActive(false);
    handRef->transform()->SetLocalRotation(engine::Quaternion::identity());
  });
  return sequence;
}

}  // namespace tovak::game
