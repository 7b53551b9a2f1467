#pragma once
// The crash games' multiplier counter and its colour phases, shared by the rocket, plane and balloon.
//
// MultiplierController counts the multiplier up along the board's ease curve from the moment Evaluate
// starts it, writes it as "{0:F2}x", stops at the crash point (showing the crash point) and then shows
// its fly-away look for the completion delay. NOTE: its flight time is read from the engine's real-time
// clock, the clock the flight machines time their crash by, so a cash-out computed from it can never be
// ahead of the crash the frame loop resolves (and tests drive it with the manual clock).
//
// PlanePhaseController turns each counter value into the colour phases of the model's "visual_phases": a
// colour blended between the phase colours, the phase index and pulses at regular multiplier steps.
//
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/animation/animation_curve.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/text.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/games/shared/flight_models.h"

namespace tovak::game {

class PlanePhaseController : public TovakBehaviour {
 public:
  engine::Event<int32_t> OnPhaseChanged;
  engine::Event<int32_t> OnPulse;
  engine::Event<engine::Color, float> OnColorUpdate;  // the colour and the progress toward the last phase

  // Takes the phases (ascending thresholds), parses their colours and starts again at phase 0.
  void Setup(const std::vector<FlightVisualPhase>& visualPhases);
  void ResetState();
  // The phases of one counter value: the colour, the phase index and a pulse past each further step.
  void ProcessMultiplier(float multiplier);
  engine::Color GetPhaseColor(float multiplier) const;
  // The pulse interval of phase `phaseIndex` (the last entry's from the last threshold on); 1 for 0 or below.
  float GetPulseInterval(int32_t phaseIndex) const;

  engine::Color CurrentColor() const { return current_color_; }
  const std::vector<engine::Color>& Colors() const { return colors_; }
  engine::Color StartColor() const { return colors_.front(); }
  int32_t CurrentPhaseIndex() const { return current_phase_index_; }

 private:
  void ParseColors();

  std::vector<FlightVisualPhase> phases_;
  std::vector<engine::Color> colors_{engine::Color::white()};
  engine::Color current_color_ = engine::Color::white();
  int32_t current_phase_index_ = 0;
  int32_t last_pulse_step_ = 0;
};

class MultiplierController : public TovakBehaviour {
 public:
  enum class MultiplierState : int32_t { Running = 0, FlyAway = 1 };

  // ---- layout data
  engine::Ref<engine::GameObject> flayAwayState;  // shown in the fly-away state; may be absent
  engine::Ref<engine::Text> multiplierText;
  bool clearTextOnComplete = true;
  bool updateTextColor = true;
  engine::Color flayAwayColor{1, 0.3f, 0.3f, 1};
  engine::Ref<PlanePhaseController> planePhaseController;  // may be absent

  // Every computed value; 0 on a reset and when the text is cleared.
  engine::Event<float> OnMultiplierUpdated;

  // Starts the counter now: the value at flight time t is CalculateMultiplier(t); it stops at
  // targetValue (or at endValue when the target is not reached) and then shows the fly-away look for
  // completionDelay seconds of game time.
  void Evaluate(float targetValue, float endValue, float startTime, float duration, float completionDelay,
                engine::AnimationCurve easeCurve, float startMultiplier);
  // start + curve(t / duration) x (end - start), rounded half to even at two decimals, in single precision.
  float CalculateMultiplier(float flightTime) const;
  // Seconds of the engine's real-time clock since Evaluate.
  float GetFlightTime() const;
  static std::string MultiplierText(float multiplier);

  // Stops the counter and its fly-away look, empties the text.
  void ResetMultiplier();
  void ResetVisuals();
  void ResetColor();
  void SetState(MultiplierState state);

  bool IsCounting() const { return counting_; }
  bool IsPulsing() const { return pulsing_; }
  MultiplierState State() const { return state_; }
  float TargetValue() const { return target_value_; }
  float EndValue() const { return end_value_; }
  float StartMultiplier() const { return start_multiplier_; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnColorUpdate(engine::Color color, float progress);
  void OnPulse(int32_t phaseIndex);
  void Complete(float delay);
  void EndFlyAway();
  void SetText(const std::string& text);
  void StepPulse(float deltaTime);
  void ShowMultiplier(float multiplier);

  float shown_multiplier_ = -1;  // the value the text shows; -1 for another text
  double start_time_ms_ = 0;
  float target_value_ = 0;
  float duration_ = 0;
  float start_multiplier_ = 1;
  float end_value_ = 1;
  float completion_delay_ = 0;
  engine::AnimationCurve ease_curve_;
  bool counting_ = false;
  bool completing_ = false;
  float complete_remaining_ = 0;
  MultiplierState state_ = MultiplierState::Running;
  struct Pulse {
    float scale;    // the punch of the scale on every axis
    float degrees;  // the punch of the rotation about the view axis
    float duration;
    int32_t vibrato;
    float elasticity;
    float elapsed;
  };
  Pulse pulse_{0, 0, 1, 1, 1, 0};
  bool pulsing_ = false;
  engine::Color original_text_color_ = engine::Color::white();
  engine::SubscriptionSet phase_subscriptions_;
};

}  // namespace tovak::game
