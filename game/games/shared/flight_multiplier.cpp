/*
 * Runs the multiplier counter of a flight and the colours and pulses that go with it. Evaluate
 * starts a flight, and each Update computes the multiplier from the clock, announces it through
 * OnMultiplierUpdated and writes it to the text. The phase controller hears that event and answers
 * within the same call with colour, phase and pulse events, which the counter applies to its text.
 * When the target or the end of the duration is reached, the counter holds the fly-away state for
 * a delay and then returns to its resting look. Setup must have run before the phase controller
 * processes a multiplier, because it fills the colours.
 */
#include "game/games/shared/flight_multiplier.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>

#include "engine/core/time.h"
#include "game/account/html_color.h"
#include "game/foundation/text/culture.h"
#include "game/foundation/text/format.h"

namespace tovak::game {

// ---- phases

void PlanePhaseController::Setup(const std::vector<FlightVisualPhase>& visualPhases) {
  phases_ = visualPhases;
  ParseColors();
  // Has to come last: it processes multiplier 0 at once, which reads both the phases and the
  // parsed colours.
  ResetState();
}

void PlanePhaseController::ParseColors() {
  colors_.clear();
  // The list of colours is never left empty, since GetPhaseColor takes its front or back without
  // checking. Otherwise it has one colour per phase, at the same index.
  if (phases_.empty()) {
    colors_.push_back(engine::Color::white());
    return;
  }
  for (const FlightVisualPhase& phase : phases_)
    colors_.push_back(phase.ColorHex ? TryParseHtmlColor(*phase.ColorHex).value_or(engine::Color::white()) : engine::Color::white());
}

void PlanePhaseController::ResetState() {
  current_phase_index_ = 0;
  last_pulse_step_ = 0;
  // Sent even when the phase was 0 already, so listeners always hear of a reset. The call below
  // may move on at once if the first threshold is 0 or less.
  OnPhaseChanged.Invoke(0);
  ProcessMultiplier(0);
}

float PlanePhaseController::GetPulseInterval(int32_t phaseIndex) const {
  if (phases_.empty()) return 1;
  const size_t at = std::min(static_cast<size_t>(std::max(phaseIndex, 0)), phases_.size() - 1);
  const float interval = phases_[at].PulseInterval;
  // Callers divide by this value, so it must stay above 0.
  return interval > 0 ? interval : 1.0f;
}

// Blends linearly between neighbouring phases: with thresholds 1 and 2, a multiplier of 1.5 gives
// the colour halfway between the two. Below the first threshold and above the last one the colour
// stays fixed.
engine::Color PlanePhaseController::GetPhaseColor(float m) const {
  if (colors_.size() < 2 || phases_.size() < 2 || m <= phases_.front().Threshold) return colors_.front();
  for (size_t i = 0; i + 1 < phases_.size() && i + 1 < colors_.size(); ++i) {
    const float low = phases_[i].Threshold, high = phases_[i + 1].Threshold;
    if (low <= m && m <= high) {
      const float t = high == low ? 0.0f : (m - low) / (high - low);
      const engine::Color& a = colors_[i];
      const engine::Color& b = colors_[i + 1];
      return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
  }
  return colors_.back();
}

void PlanePhaseController::ProcessMultiplier(float m) {
  current_color_ = GetPhaseColor(m);
  const float last = phases_.empty() ? 0.0f : phases_.back().Threshold;
  // Progress is measured from 0 to the last threshold, not from the first: with thresholds 1 and
  // 2, a multiplier of 1.5 gives 0.75.
  const float progress = last == 0 ? 0.0f : std::clamp(m / last, 0.0f, 1.0f);
  OnColorUpdate.Invoke(current_color_, progress);
  if (phases_.empty()) return;
  int32_t index = 0;
  // Searches from the highest phase down, so the first match is the furthest one reached. The
  // index counts from 1, and 0 means that the first threshold is not reached yet: with thresholds
  // 1 and 2, a multiplier of 2.5 gives 2.
  for (size_t i = phases_.size(); i-- > 0;) {
    if (phases_[i].Threshold <= m) {
      index = static_cast<int32_t>(i) + 1;
      break;
    }
  }
  if (index != current_phase_index_) {
    current_phase_index_ = index;
    OnPhaseChanged.Invoke(index);
    // Steps of the old interval cannot be compared with those of the new one, so counting starts
    // afresh from the current multiplier. Entering a phase therefore causes no pulse: at 2.0 with
    // interval 1 the step is 2, and the next pulse comes at 3.
    last_pulse_step_ = static_cast<int32_t>(std::floor(m / GetPulseInterval(index)));
  }
  const auto step = static_cast<int32_t>(std::floor(m / GetPulseInterval(current_phase_index_)));
  // A jump over several steps in one frame gives a single pulse.
  if (step > last_pulse_step_) {
    last_pulse_step_ = step;
    OnPulse.Invoke(current_phase_index_);
  }
}

// ---- counter

void MultiplierController::Awake() {
  TovakBehaviour::Awake();
  // Remembers the text's colour before the counter changes it; ResetColor returns to it when the
  // text does not follow the phases.
  if (multiplierText) original_text_color_ = multiplierText->color;
}

void MultiplierController::Start() {
  PlanePhaseController* phases = planePhaseController.get();
  // Without a phase controller the counter still runs, only without phase colours and pulses.
  if (!phases) return;
  phase_subscriptions_.Add(phases->OnColorUpdate.Subscribe([this](engine::Color color, float progress) { OnColorUpdate(color, progress); }));
  phase_subscriptions_.Add(phases->OnPulse.Subscribe([this](int32_t phase) { OnPulse(phase); }));
  engine::Ref<PlanePhaseController> ref(phases);
  phase_subscriptions_.Add(OnMultiplierUpdated.Subscribe([ref](float m) {
    if (ref) ref->ProcessMultiplier(m);
  }));
}

// The handlers for colour and pulse hold a plain pointer to this object, so they must be removed
// before it goes away.
void MultiplierController::OnDestroy() { phase_subscriptions_.Clear(); }

void MultiplierController::SetText(const std::string& text) {
  // No multiplier is negative, so -1 makes the next ShowMultiplier write its value even if it
  // equals the last one shown.
  shown_multiplier_ = -1;
  if (multiplierText) multiplierText->text = text;
}

std::string MultiplierController::MultiplierText(float multiplier) {
  return Format("{0:F2}x", {multiplier}, Culture::Invariant());
}

void MultiplierController::ShowMultiplier(float multiplier) {
  if (!multiplierText || multiplier == shown_multiplier_) return;
  shown_multiplier_ = multiplier;
  // NOTE: written into the text's own buffer ("{0:F2}x" in the invariant culture): a steady frame of the
  // counter allocates nothing.
  char buffer[32];
  const int length = std::snprintf(buffer, sizeof buffer, "%.2fx", static_cast<double>(multiplier));
  // snprintf returns the length the full text would have had, so it is cut to what the buffer
  // really holds.
  if (length > 0) multiplierText->text.assign(buffer, static_cast<size_t>(std::min<int>(length, sizeof buffer - 1)));
}

float MultiplierController::CalculateMultiplier(float flightTime) const {
  // The curve gives the share of the way from start to end: 0.5 between 1 and 11 gives 6. Rounding
  // to hundredths then lets ShowMultiplier skip frames whose reading has not changed.
  const float v = ease_curve_.Evaluate(duration_ > 0 ? flightTime / duration_ : 0.0f);
  const float m = start_multiplier_ + v * (end_value_ - start_multiplier_);
  // NOTE: nearbyint rounds half to even under the default rounding mode.
  return std::nearbyint(m * 100.0f) / 100.0f;
}

float MultiplierController::GetFlightTime() const {
  return static_cast<float>((engine::Time::realtimeSinceStartupAsDouble() * 1000.0 - start_time_ms_) / 1000.0);
}

void MultiplierController::Evaluate(float targetValue, float endValue, float startTime, float duration, float completionDelay,
                                    engine::AnimationCurve easeCurve, float startMultiplier) {
  // Moves the start into the past, so a flight can be joined midway: with a startTime of 3,
  // GetFlightTime gives 3 at once.
  start_time_ms_ = engine::Time::realtimeSinceStartupAsDouble() * 1000.0 - static_cast<double>(startTime) * 1000.0;
  ease_curve_ = std::move(easeCurve);
  end_value_ = endValue;
  target_value_ = targetValue;
  duration_ = duration;
  completion_delay_ = completionDelay;
  start_multiplier_ = startMultiplier;
  SetText({});
  ResetVisuals();
  // Drops the fly-away delay of an earlier flight, which would otherwise end in the middle of this
  // one and clear its text.
  completing_ = false;
  SetState(MultiplierState::Running);
  // Must be set before Update, which returns early when not counting. Calling it here shows the
  // first value without waiting for a frame.
  counting_ = true;
  Update();
}

void MultiplierController::Update() {
  StepPulse(engine::Time::deltaTime());
  // Handled before the counting below, so a delay started in this call loses no time until the
  // next one.
  if (completing_) {
    complete_remaining_ -= engine::Time::deltaTime();
    if (complete_remaining_ <= 0) EndFlyAway();
  }
  if (!counting_) return;
  const float t = GetFlightTime();
  float m = CalculateMultiplier(t);
  OnMultiplierUpdated.Invoke(m);
  // Stops about 0.01 past the target: with a target of 2.00 the count goes on at 2.00 and ends at
  // about 2.01, and the text is then set to exactly the target.
  if (!(target_value_ > m - 0.01f)) {
    counting_ = false;
    m = target_value_;
    Complete(completion_delay_);
  } else if (t >= duration_) {
    counting_ = false;
    Complete(completion_delay_);
  }
  ShowMultiplier(m);
}

void MultiplierController::Complete(float delay) {
  SetState(MultiplierState::FlyAway);
  completing_ = true;
  complete_remaining_ = delay;
}

void MultiplierController::EndFlyAway() {
  completing_ = false;
  if (clearTextOnComplete) {
    SetText({});
    // Sent while the state is still FlyAway, so OnColorUpdate ignores the colour this causes; the
    // SetState below then restores the resting colour.
    OnMultiplierUpdated.Invoke(0);
  }
  SetState(MultiplierState::Running);
  ResetVisuals();
}

void MultiplierController::ResetMultiplier() {
  completing_ = false;
  counting_ = false;
  SetText({});
  // Comes before the event, because the text takes phase colours only in the Running state.
  SetState(MultiplierState::Running);
  OnMultiplierUpdated.Invoke(0);
}

void MultiplierController::SetState(MultiplierState state) {
  state_ = state;
  if (state == MultiplierState::Running) ResetColor();
  else if (multiplierText) multiplierText->color = flayAwayColor;
  if (flayAwayState) flayAwayState->SetActive(state == MultiplierState::FlyAway);
}

void MultiplierController::ResetColor() {
  if (!multiplierText) return;
  if (!updateTextColor) multiplierText->color = original_text_color_;
  else multiplierText->color = planePhaseController ? planePhaseController->StartColor() : engine::Color::white();
}

void MultiplierController::ResetVisuals() {
  // A pulse left running would overwrite the scale and rotation set below on its next step.
  pulsing_ = false;
  if (multiplierText) {
    multiplierText->transform()->SetLocalScale({1, 1, 1});
    multiplierText->transform()->SetLocalEulerAngles({0, 0, 0});
  }
  ResetColor();
}

void MultiplierController::OnColorUpdate(engine::Color color, float) {
  if (updateTextColor && multiplierText && state_ == MultiplierState::Running) multiplierText->color = color;
}

void MultiplierController::OnPulse(int32_t phaseIndex) {
  // Phase 0 lies before the first threshold and has no pulse of its own.
  if (phaseIndex <= 0 || !multiplierText) return;
  // The previous pulse ends where it is, then the new one starts from scale 1.
  pulse_ = phaseIndex == 1 ? Pulse{0.3f, 0, 0.2f, 1, 0.5f, 0} : Pulse{0.6f, 15, 0.3f, 5, 1, 0};
  pulsing_ = true;
  multiplierText->transform()->SetLocalScale({1, 1, 1});
}

// NOTE: the punch is computed here rather than by a tween, so that the pulses of a flight allocate
// nothing: an oscillation of `vibrato` swings whose strength falls off linearly over the duration (with
// elasticity 1 the swings reach as far back as forward, with less they reach that share back).
void MultiplierController::StepPulse(float deltaTime) {
  if (!pulsing_ || !multiplierText) return;
  pulse_.elapsed += deltaTime;
  engine::Transform* transform = multiplierText->transform();
  // Ends on exact resting values, so no remainder of the last swing stays on the text.
  if (pulse_.elapsed >= pulse_.duration) {
    pulsing_ = false;
    transform->SetLocalScale({1, 1, 1});
    transform->SetLocalEulerAngles({0, 0, 0});
    return;
  }
  const float t = pulse_.elapsed / pulse_.duration;
  // The sine passes through vibrato + 1 half waves while the factor 1 - t fades it out. With a
  // vibrato of 1, a quarter of the way gives 1 * 0.75 = 0.75, and three quarters give -1 * 0.25 =
  // -0.25, which an elasticity of 0.5 halves to -0.125.
  float swing = std::sin(t * std::numbers::pi_v<float> * static_cast<float>(pulse_.vibrato + 1) - 0.0f) * (1 - t);
  if (swing < 0) swing *= pulse_.elasticity;
  const float scale = 1 + pulse_.scale * swing;
  transform->SetLocalScale({scale, scale, scale});
  // Uses the same swing as the scale, so tilt and size move in step; a pulse of 0 degrees stays
  // upright.
  transform->SetLocalEulerAngles({0, 0, pulse_.degrees * swing});
}

}  // namespace tovak::game
