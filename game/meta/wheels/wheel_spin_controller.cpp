/*
 * Drives the wheel's rotation with one tween and keeps the light pattern matched to it. Run takes
 * the running flag, starts the chase and the turn; completion or disabling gives the flag back.
 * Enabling resets the angle and the idle lights.
 */
#include "game/meta/wheels/wheel_spin_controller.h"

#include <utility>

#include "engine/core/transform.h"
#include "engine/tween/transform_tweens.h"

namespace tovak::game {

void BaseWheelController::Run(float /*targetAngle*/, std::function<void()> /*onComplete*/) {
  if (BaseLightBlinker* lights = lightBlinker.get()) lights->BlinkLights(BaseLightBlinker::BlinkType::OneByOne);
}

void BaseWheelController::BlinkIdle() {
  if (BaseLightBlinker* lights = lightBlinker.get())
    lights->BlinkLights(BaseLightBlinker::BlinkType::All, true, kIdleBlinkInterval);
}

void BaseWheelController::OnEnable() {
  TovakBehaviour::OnEnable();
  is_running_ = false;
  transform()->SetLocalEulerAngles({0, 0, 0});
  BlinkIdle();
}

void BaseWheelController::OnDisable() {
  if (BaseLightBlinker* lights = lightBlinker.get()) lights->FinalizeTween();
  TovakBehaviour::OnDisable();
}

void WheelControllerV2::Run(float targetAngle, std::function<void()> onComplete) {
  // The flag is the only guard against two tweens turning the same transform.
  if (is_running_) return;
  is_running_ = true;
  if (BaseLightBlinker* lights = lightBlinker.get()) lights->BlinkLights(BaseLightBlinker::BlinkType::OneByOne);
  // With 7 tours and a target of 90 this is 7 x 360 + 90 = 2610 degrees.
  turn_end_angle_ = static_cast<float>(tourCount) * 360.0f + targetAngle;
  engine::Ref<WheelControllerV2> self(this);
  // FastBeyond360 lets the tween run through the whole turns instead of taking the shortest way to
  // the angle.
  turn_ = engine::tween::LocalRotateTo(transform(), {0, 0, turn_end_angle_}, duration, engine::RotateMode::FastBeyond360)
              .SetEase(engine::Ease::OutBack, kOvershoot)
              .SetLink(gameObject())
              .OnComplete([self, onComplete = std::move(onComplete)] {
                WheelControllerV2* controller = self.get();
                if (!controller) return;
                // Cleared before onComplete, so the callback may start the next turn.
                controller->is_running_ = false;
                controller->BlinkIdle();
                if (onComplete) onComplete();
              });
}

void WheelControllerV2::OnDisable() {
  // The turn is stopped before the base class ends the lights, and its completion can no longer
  // restart them.
  if (turn_.IsActive()) turn_.Kill();
  turn_ = {};
  is_running_ = false;
  BaseWheelController::OnDisable();
}

}  // namespace tovak::game
