/*
 * Turns a clock hand in endless ticks while the component is enabled, starting afresh on enable
 * and stopping on disable.
 */
#include "game/meta/endlesschain/endless_chain_clock_animation.h"

#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"

namespace tovak::game {

void ClockAnimation::Play() {
  sequence_.Kill();
  engine::Transform* hand = clockHand.get();
  if (!hand) return;
  engine::Tween tick = engine::tween::LocalRotateTo(hand, {0, 0, -90}, 0.5f, engine::RotateMode::FastBeyond360);
  tick.SetRelative().SetEase(engine::Ease::OutElastic, 0.7f);
  sequence_ = engine::tween::NewSequence();
  sequence_.Append(tick).AppendInterval(0.5f);
  // Incremental loops start where the last one ended, so the relative -90 degrees add up to a full
  // turn every four ticks, one tick a second.
  sequence_.SetLoops(-1, engine::LoopType::Incremental).SetLink(hand->gameObject());
}

void ClockAnimation::OnEnable() {
  TovakBehaviour::OnEnable();
  Play();
}

void ClockAnimation::OnDisable() {
  sequence_.Kill();
  TovakBehaviour::OnDisable();
}

}  // namespace tovak::game
