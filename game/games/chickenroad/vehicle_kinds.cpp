/*
 * Adds a signal to cars and a speed-controlled animation to animated vehicles, leaving the
 * movement itself to Vehicle. A car's Move may schedule StartSignalAnimation, which builds one
 * blink sequence per light, and Clear cancels both the waiting call and the blinks. An animated
 * vehicle sets its active animator going on a move and, for the barrier, eases it to a stop once
 * the run completes. Delayed callbacks hold an engine::Ref and test it, because the target may be
 * gone when they fire.
 */
#include "game/games/chickenroad/vehicle_kinds.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "game/shell/widgets/feedback_manager.h"

namespace tovak::game {

// ---- Car

engine::Tween Car::Move(engine::Vector2 localPosition, float speed) {
  // The speed is tested first, so a move at 0 or above takes no draw from the random source.
  if (speed < 0 && engine::Random::value() < kSignalChance) {
    engine::Ref<Car> self(this);
    // Only one call waits at a time: a later signal replaces the pending one.
    signal_call_.Kill();
    signal_call_ = engine::tween::DelayedCall(engine::Random::Range(0.5f, 1.5f), [self] {
      if (self) self->StartSignalAnimation();
    }, true);
  }
  return Vehicle::Move(localPosition, speed);
}

void Car::StartSignalAnimation() {
  for (engine::Sequence& sequence : light_tweens_) sequence.Kill();
  light_tweens_.clear();
  if (honk) FeedbackManager::Provider().Feed(honk, 1, 0.1f);
  for (const auto& light : carLights) {
    engine::Image* image = light.get();
    if (!image) continue;
    image->color.a = 1;
    engine::Sequence blink = engine::tween::NewSequence().AppendInterval(0.1f);
    // A blink is 0.1 s down to 0.2 and 0.1 s back to 1, so four of them after the 0.1 s pause last
    // 0.9 s.
    for (int32_t i = 0; i < kBlinks; ++i)
      blink.Append(engine::tween::FadeTo(image, 0.2f, 0.1f)).Append(engine::tween::FadeTo(image, 1, 0.1f));
    engine::Ref<engine::Image> lit(image);
    blink.AppendCallback([lit] {
      if (lit) lit->color.a = 1;
    });
    blink.SetLink(gameObject());
    light_tweens_.push_back(blink);
  }
}

bool Car::IsSignalling() const {
  if (signal_call_.IsValid() && signal_call_.IsActive()) return true;
  for (const engine::Sequence& sequence : light_tweens_)
    if (sequence.IsValid() && sequence.IsActive()) return true;
  return false;
}

void Car::Clear() {
  signal_call_.Kill();
  for (engine::Sequence& sequence : light_tweens_) sequence.Kill();
  light_tweens_.clear();
}

// ---- AnimatedVehicle

engine::Animator* AnimatedVehicle::ActiveAnimator() const {
  // An index outside the list gives null, which callers take as nothing to play or stop.
  if (ActiveVehicleIndex < 0 || static_cast<size_t>(ActiveVehicleIndex) >= animators.size()) return nullptr;
  return animators[static_cast<size_t>(ActiveVehicleIndex)].get();
}

void AnimatedVehicle::PlayAnimation() {
  engine::Animator* animator = ActiveAnimator();
  if (!animator) return;
  // A slowdown still running would keep writing the speed and undo the 1 set below.
  speed_tween_.Kill();
  animator->speed = 1;
}

void AnimatedVehicle::StopAnimation() {
  engine::Animator* animator = ActiveAnimator();
  if (!animator) return;
  speed_tween_.Kill();
  engine::Ref<engine::Animator> target(animator);
  speed_tween_ = engine::tween::To([target] { return target ? target->speed : 0.0f; },
                                   [target](float speed) {
                                     if (target) target->speed = speed;
                                   },
                                   0.0f, stopLerpDuration)
                     .SetLink(gameObject());
}

void AnimatedVehicle::SetRandomVehicleType() {
  Vehicle::SetRandomVehicleType();
  PlayAnimation();
}

engine::Tween AnimatedVehicle::MoveTo(VehicleDestination destination, bool useKillSpeed) {
  engine::Tween run = Vehicle::MoveTo(destination, useKillSpeed);
  if (destination != VehicleDestination::Barrier) {
    PlayAnimation();
    return run;
  }
  // Without a valid tween there is no completion to wait for, so the slowdown starts now.
  if (!run.IsValid()) {
    StopAnimation();
    return run;
  }
  PlayAnimation();
  engine::Ref<AnimatedVehicle> self(this);
  run.OnComplete([self] {
    if (self) self->StopAnimation();
  });
  return run;
}

}  // namespace tovak::game
