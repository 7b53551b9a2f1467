#pragma once
// The rotating part of a prize wheel: it turns so that a given angle ends under the pointer and switches
// its light ring between the waiting pattern and the running chase. Main thread only.

#include <cstdint>
#include <functional>

#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/meta/wheels/light_blinker.h"

namespace tovak::game {

class BaseWheelController : public TovakBehaviour {
 public:
  static constexpr float kIdleBlinkInterval = 0.55f;

  // ---- layout data
  engine::Ref<BaseLightBlinker> lightBlinker;
  float duration = 5;     // seconds of one turn
  int32_t tourCount = 7;  // whole turns before the target

  bool IsRunning() const { return is_running_; }

  // Turns so that `targetAngle` (degrees) ends under the pointer, then calls onComplete. This base only
  // starts the running lights; it neither turns nor calls back.
  virtual void Run(float targetAngle, std::function<void()> onComplete);

 protected:
  // Enabled: not running, rotation zero, the waiting lights. Disabled: the lights' fades are killed.
  void OnEnable() override;
  void OnDisable() override;

  void BlinkIdle();

  bool is_running_ = false;
};

class WheelControllerV2 : public BaseWheelController {
 public:
  static constexpr float kOvershoot = 0.3f;

  // Ignored (onComplete never called) while a turn runs. The wheel turns from its current angle through
  // every full turn to tourCount x 360 + targetAngle over `duration` seconds of game time, running
  // slightly past the target and settling back onto it.
  void Run(float targetAngle, std::function<void()> onComplete) override;

  // The absolute angle (degrees about z) the current or last turn ends at; 0 before the first.
  float TurnEndAngle() const { return turn_end_angle_; }

 protected:
  // NOTE: a turn still running when the wheel is disabled is killed without its callback, so that a
  // wheel enabled again starts from rest.
  void OnDisable() override;

 private:
  engine::Tween turn_;
  float turn_end_angle_ = 0;
};

}  // namespace tovak::game
