/*
 * Drives a peg from grow-in to hit reaction. Setup places the peg, starts its size tween and
 * prepares a paused flash; a collision with a tagged chip then runs the virtual AnimateCollision
 * before a random sound goes to the feedback service. The plain peg replays one kept sequence,
 * while the wooden one starts new punch tweens per hit. Awake has to run before Setup, because it
 * fills the rect and collider that Setup uses.
 */
#include "game/games/plinko/peg.h"

#include "engine/core/random.h"
#include "engine/tween/ease.h"
#include "engine/tween/punch_shake.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/foundation/runtime/services.h"
#include "game/games/plinko/egg_collision_animator.h"
#include "game/games/plinko/plinko_chip.h"

namespace tovak::game {

void Peg::Awake() {
  TovakBehaviour::Awake();
  my_rect_ = dynamic_cast<engine::RectTransform*>(transform());
  collider_ = gameObject()->GetComponent<engine::CircleCollider2D>();
}

void Peg::OnDestroy() {
  grow_.Kill();
  sequence_.Kill();
}

void Peg::Setup(engine::Vector2 size, engine::Vector2 position, float delay) {
  size_delta_ = size;
  anchored_position_ = position;
  animation_delay_ = delay;
  // The collider stays slightly inside the picture: a size of 22 gives a radius of 22 * 0.5 * 0.9
  // = 9.9.
  if (collider_) collider_->SetRadius(size.x * 0.5f * 0.9f);
  engine::RectTransform* rect = my_rect_.get();
  if (!rect) return;
  // A peg set up again while still growing would otherwise have two tweens driving its size.
  grow_.Kill();
  rect->SetAnchoredPosition(anchored_position_);
  rect->SetSizeDelta({0, 0});
  grow_ = engine::tween::SizeDeltaTo(rect, size_delta_, 0.2f);
  grow_.SetDelay(animation_delay_);
  // The knob is still at scale zero: building its flash now keeps the first hit from allocating.
  if (!sequence_.IsActive()) BuildFlash();
}

void Peg::OnCollisionEnter2D(const engine::Collision2D& collision) {
  engine::GameObject* other = collision.gameObject();
  if (!other || !other->CompareTag(PlinkoChip::TagName)) return;
  AnimateCollision(collision);
  // The look has already been started, so a peg without sounds or a feedback service still reacts
  // visibly.
  if (soundFxs.empty()) return;
  IFeedbackProvider* feedback = nullptr;
  if (!ServiceManager::TryGet(feedback) || !feedback) return;
  const auto& clip = soundFxs[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(soundFxs.size())))];
  feedback->Feed(clip, 1, 1, false);
}

void Peg::AnimateCollision(const engine::Collision2D& /*collision*/) {
  // NOTE: the flash is built once and replayed from its start values (white, scale zero) on every hit,
  // so a hit allocates nothing.
  if (!sequence_.IsActive() && !BuildFlash()) return;
  sequence_.Restart();
}

bool Peg::BuildFlash() {
  engine::Image* knob = effectKnob.get();
  if (!knob) return false;
  knob->color = engine::Color::white();
  knob->SetVerticesDirty();
  knob->transform()->SetLocalScale(engine::Vector3::zero());
  engine::Tween grow = engine::tween::ScaleTo(knob->transform(), 1.5f, 0.2f);
  grow.SetEase(engine::Ease::OutSine);
  engine::Tween fade = engine::tween::FadeTo(knob, 0.0f, 0.1f);
  fade.SetEase(engine::Ease::OutSine);
  sequence_ = engine::tween::NewSequence();
  sequence_.Append(grow).Append(fade);
  // Without auto-kill the finished sequence stays alive, which is what lets AnimateCollision
  // restart it.
  sequence_.SetLink(gameObject()).SetAutoKill(false);
  sequence_.Goto(0);  // waits at its start, paused, until the first hit
  return true;
}

void WoodenPeg::Awake() {
  Peg::Awake();
  if (effectKnob) effect_knob_rect_ = effectKnob->rectTransform();
}

void WoodenPeg::AnimateCollision(const engine::Collision2D& collision) {
  const engine::Vector2 normal = AverageContactNormal(collision.contacts());
  const int vibrato = engine::Random::Range(2, 9);
  if (engine::RectTransform* knob = effect_knob_rect_.get()) {
    // Ending a running punch first makes the new one start from the rest pose, so quick hits don't
    // add up to a lasting offset.
    engine::tween::Complete(knob);
    engine::tween::PunchAnchoredPosition(knob, normal * 7.0f, 0.2f, vibrato, 0.4f);
  }
  if (engine::RectTransform* shadow = shadowRect.get()) {
    engine::tween::Complete(shadow);
    // A normal of (-1, 0) moves the knob by up to 7 units to the left and turns the shadow about
    // its x axis by up to -100 degrees.
    engine::tween::PunchRotation(shadow, engine::Vector3{normal.x * 100.0f, normal.y * 100.0f, 0}, 0.2f, vibrato, 0.4f);
  }
}

}  // namespace tovak::game
