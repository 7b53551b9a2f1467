/*
 * Supplies the random offset of the looped motion and ties the looped rotation's own play to the
 * time the component is enabled.
 */
#include "game/shell/animations/looped_animations.h"

#include "engine/core/random.h"

namespace tovak::game {

engine::Vector2 LoopedRandomizedMotionAnimation::FromAnchoredPosition() const {
  const float x = engine::Random::Range(minAnchoredPosition.x, maxAnchoredPosition.x);
  const float y = engine::Random::Range(minAnchoredPosition.y, maxAnchoredPosition.y);
  return {x, y};
}

void LoopedRotateAnimation::OnEnable() {
  RotateAnimation::OnEnable();
  enabled_source_ = engine::CancellationTokenSource();
  if (playOnEnable) Play(enabled_source_.Token()).ForgetOwnedBy(OwnedTasks());
}

void LoopedRotateAnimation::OnDisable() {
  // Cancelling the source ends only the play started by OnEnable; a play given another token is
  // not tied to it.
  enabled_source_.Cancel();
  RotateAnimation::OnDisable();
}

}  // namespace tovak::game
