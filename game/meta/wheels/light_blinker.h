#pragma once
// The ring of lights around a prize wheel. BaseLightBlinker switches between four endless patterns (all
// lights together, a ring filling and emptying, one light running round, odd and even alternating);
// LightBlinkerV2 holds the bulbs and runs the patterns. Exactly one pattern runs at a time; switching
// first turns every light off at once. Patterns wait in game time and stop when the component is
// disabled. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "game/foundation/runtime/tovak_behaviour.h"

namespace tovak::game {

class BaseLightBlinker : public TovakBehaviour {
 public:
  enum class BlinkType : int32_t { All = 0, OneByOne = 1, ClockWise = 2, OddAndEven = 3 };

  // The patterns' own intervals, in seconds.
  static constexpr float kAllInterval = 0.55f;
  static constexpr float kOneByOneInterval = 0.07f;
  static constexpr float kClockWiseInterval = 0.15f;
  static constexpr float kOddAndEvenInterval = 0.4f;

  // ---- layout data
  engine::Ref<engine::Transform> lightsParent;  // its children are the bulbs, in ring order

  // Switches to `type`, waiting `interval` seconds between steps when customInterval, else the pattern's
  // own interval. Asked while the component is not active and enabled, the pattern starts when it is.
  // std::out_of_range "Light blink type not supported" for a type outside the enumeration.
  void BlinkLights(BlinkType type, bool customInterval = false, float interval = 0);
  // The pattern asked for last (All before any).
  BlinkType CurrentType() const { return type_; }
  bool IsBlinking() const { return routine_ != 0; }

  // ---- the lights, implemented by the ring
  virtual void Initialize() = 0;     // collects the lights
  virtual void DisableLights() = 0;  // every light off at once
  virtual void SetLightActive(int32_t index, bool state) = 0;  // with a fade
  virtual void SetLightActive(engine::Image* light, bool state, bool immediate) = 0;
  // (index + jumpCount) modulo the light count.
  virtual int32_t GetPreviousIndex(int32_t index, int32_t jumpCount) const = 0;
  // index - 1, wrapping to the last light below 0.
  virtual int32_t GetNextIndex(int32_t index) const = 0;
  virtual void FinalizeTween() = 0;  // kills every light's fade
  virtual int32_t LightCount() const = 0;

 protected:
  // The endless pattern routines; each ends only by its token.
  virtual engine::Task<void> BlinkAll(float interval, engine::CancellationToken token) = 0;
  virtual engine::Task<void> BlinkClockwise(float interval, engine::CancellationToken token) = 0;
  virtual engine::Task<void> BlinkOddEven(float interval, engine::CancellationToken token) = 0;
  virtual engine::Task<void> BlinkSequentially(bool isClockwise, float interval, engine::CancellationToken token) = 0;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void StartPattern();

  BlinkType type_ = BlinkType::All;
  float interval_ = kAllInterval;
  bool is_initialized_ = false;
  bool pending_ = false;  // asked while the component could not run a routine
  engine::RoutineHandle routine_ = 0;
};

class LightBlinkerV2 : public BaseLightBlinker {
 public:
  static constexpr float kFadeSeconds = 0.25f;

  void Initialize() override;
  void DisableLights() override;
  void SetLightActive(int32_t index, bool state) override;
  void SetLightActive(engine::Image* light, bool state, bool immediate) override;
  int32_t GetPreviousIndex(int32_t index, int32_t jumpCount) const override;
  int32_t GetNextIndex(int32_t index) const override;
  void FinalizeTween() override;
  int32_t LightCount() const override { return static_cast<int32_t>(on_state_lights_.size()); }

  // The on-image of bulb `index` (the image on the first child of each child of lightsParent).
  engine::Image* Light(int32_t index) const;
  // Whether the bulb was last switched on (its fade may still run); false outside the ring.
  bool IsLightOn(int32_t index) const;

 protected:
  engine::Task<void> BlinkAll(float interval, engine::CancellationToken token) override;
  engine::Task<void> BlinkClockwise(float interval, engine::CancellationToken token) override;
  engine::Task<void> BlinkOddEven(float interval, engine::CancellationToken token) override;
  engine::Task<void> BlinkSequentially(bool isClockwise, float interval, engine::CancellationToken token) override;

 private:
  std::vector<engine::Ref<engine::Image>> on_state_lights_;
  std::vector<bool> lit_;
};

}  // namespace tovak::game
