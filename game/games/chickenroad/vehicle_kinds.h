#pragma once
// The two kinds of lane vehicle beyond the plain Vehicle: Car adds a horn and lights that blink four
// times (its signal), AnimatedVehicle an animation per look that plays while the vehicle runs and slows
// to a stop when it halts at the barrier. Members are set by the layout; main thread only.
//
// NOTE: a car signals only for a move whose speed is below 0, with a chance of 0.1 and after a pause
// drawn in [0.5, 1.5] s; the lane's own runs pass 0 or a positive speed, so they never signal.

#include <cstdint>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/games/chickenroad/lane.h"

namespace tovak::game {

class Car : public Vehicle {
 public:
  static constexpr float kSignalChance = 0.1f;
  static constexpr int32_t kBlinks = 4;

  // ---- layout data
  std::vector<engine::Ref<engine::Image>> carLights;
  engine::AudioClipPtr honk;

  engine::Tween Move(engine::Vector2 localPosition, float speed) override;
  // The horn, then every light blinking four times; a signal under way starts over.
  void StartSignalAnimation();
  void Clear();
  // A signal is on its way or under way.
  bool IsSignalling() const;

 protected:
  void OnDestroy() override { Clear(); }

 private:
  std::vector<engine::Sequence> light_tweens_;
  engine::Tween signal_call_;
};

class AnimatedVehicle : public Vehicle {
 public:
  // ---- layout data
  std::vector<engine::Ref<engine::Animator>> animators;  // one per look
  float stopLerpDuration = 0.25f;

  void SetRandomVehicleType() override;
  engine::Tween MoveTo(VehicleDestination destination, bool useKillSpeed) override;

 protected:
  void OnDestroy() override { speed_tween_.Kill(); }

 private:
  engine::Animator* ActiveAnimator() const;
  void PlayAnimation();
  void StopAnimation();

  engine::Tween speed_tween_;
};

}  // namespace tovak::game
