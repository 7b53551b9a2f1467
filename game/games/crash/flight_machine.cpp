/*
 * Runs a crash flight as a cycle of three states: Idle, Flying, FlyingAway and back to Idle. Fly
 * works out the crash time once and stamps the take-off; from then on Update compares the clock
 * with that time and either moves the object, reports the crash or ends the fly-away.
 * UpdatePositions caches the take-off and glide paths of the configured flight type, which
 * MoveAlongPath samples by elapsed time, so the position does not depend on the frame rate. The
 * trail is rebuilt after each move.
 */
#include "game/games/crash/flight_machine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/time.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/events/events.h"
#include "game/services/remoteconfig/remote_config_manager.h"
#include "game/shell/widgets/feedback_manager.h"

namespace tovak::game {

// ---- paths

float EaseGenerator::ApplyEasing(float t, EasingType easeType) {
  // Callers may pass values above 1, as Generate does with a factor above 1; unclamped, the
  // circular ease would take the root of a negative number.
  t = std::clamp(t, 0.0f, 1.0f);
  switch (easeType) {
    case EasingType::Linear: return t;
    case EasingType::EaseInSine: return 1 - std::cos(t * std::numbers::pi_v<float> / 2);
    case EasingType::EaseInCircle:
    case EasingType::EaseInCirc: return 1 - std::sqrt(1 - t * t);
    case EasingType::EaseInQuint: return t * t * t * t * t;
    case EasingType::EaseInQuad: return t * t;
    // The formula gives 2^-10, about 0.001, at t = 0, so zero is handled apart to start exactly at
    // the start point.
    case EasingType::EaseInExpo: return t == 0 ? 0.0f : std::pow(2.0f, 10 * (t - 1));
  }
  return t;
}

void EaseGenerator::Generate(engine::Vector2 start, engine::Vector2 end, int32_t numberOfPoints, EasingType easeTypeX,
                             EasingType easeTypeY, float factorX, float factorY, std::vector<engine::Vector2>& out) {
  out.clear();
  // At least one segment, which avoids dividing by zero below and yields two points even for a
  // resolution of 0.
  const int32_t count = std::max(numberOfPoints, 1);
  for (int32_t i = 0; i <= count; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(count);
    // With u = 0.5, factor 0.5 and EaseInQuad the axis has covered 0.25 squared, 0.0625 of its
    // way. A factor of 2 reaches the end at u = 0.5 and stays there.
    const float ex = std::clamp(ApplyEasing(u * factorX, easeTypeX), 0.0f, 1.0f);
    const float ey = std::clamp(ApplyEasing(u * factorY, easeTypeY), 0.0f, 1.0f);
    out.push_back({start.x + (end.x - start.x) * ex, start.y + (end.y - start.y) * ey});
  }
}

namespace {

// The point at `progress` (0..1) along a polyline of equally timed segments.
engine::Vector2 PointAlong(const std::vector<engine::Vector2>& path, float progress) {
  if (path.empty()) return {};
  if (path.size() == 1) return path.front();
  const float scaled = std::clamp(progress, 0.0f, 1.0f) * static_cast<float>(path.size() - 1);
  // Eleven points at progress 0.25 give scaled 2.5: segment 2, halfway along. At progress 1 the
  // cap picks segment 9 with t = 1, which is the last point, and keeps at + 1 inside the path.
  const size_t at = std::min(static_cast<size_t>(scaled), path.size() - 2);
  const float t = scaled - static_cast<float>(at);
  return {path[at].x + (path[at + 1].x - path[at].x) * t, path[at].y + (path[at + 1].y - path[at].y) * t};
}

double NowMs() { return engine::Time::realtimeSinceStartupAsDouble() * 1000.0; }

}  // namespace

// ---- machine

const FlightPathController& FlightMachine::Paths() const {
  // Static because a reference to it is returned. Otherwise a negative flight type falls back to
  // the first entry and one past the end to the last.
  static const FlightPathController kNone;
  if (pathControllers.empty()) return kNone;
  const size_t at = std::min(static_cast<size_t>(std::max(flight_type_, 0)), pathControllers.size() - 1);
  return pathControllers[at];
}

float FlightMachine::FlightTime() const {
  // The take-off stamp of the previous flight is still there when idle, so it must not be read.
  // During the fly-away the time keeps growing past the crash.
  if (state_ == FlightState::Idle) return 0;
  return static_cast<float>((NowMs() - take_off_ms_) / 1000.0);
}

void FlightMachine::OnEnable() {
  BaseMachine::OnEnable();
  Land();
}

void FlightMachine::OnDisable() {
  // The object stays where it was; Land in OnEnable brings it back to the start.
  RestartFlight(false);
  BaseMachine::OnDisable();
}

void FlightMachine::UpdatePositions() {
  // Must come first: IsVerticalFlight and Paths below both depend on the flight type.
  flight_type_ = RemoteConfigManager::GetConfig<int32_t>("rocket_flight_type", 0);
  const engine::RectTransform* area = containerRect ? containerRect.get() : GetComponent<engine::RectTransform>();
  const float width = area ? area->rect().width : 0.0f;
  // An area 1000 wide gives 470, the distance the trail's start moves sideways over a vertical
  // take-off.
  line_offset_ = IsVerticalFlight() ? engine::Vector2{(width - 60) * 0.5f, 0} : engine::Vector2{0, 0};
  if (flyingObjectIconRect) flyingObjectIconRect->SetLocalEulerAngles(Paths().flightAngle);
  const FlightPathSettings& takeoff = Paths().takeoffSetting;
  EaseGenerator::Generate(takeoff.start, takeoff.end, takeoff.resolution, takeoff.easingTypeX, takeoff.easingTypeY, takeoff.factorX,
                          takeoff.factorY, takeoff_path_);
  const FlightPathSettings& glide = Paths().glideSetting;
  EaseGenerator::Generate(glide.start, glide.end, glide.resolution, glide.easingTypeX, glide.easingTypeY, glide.factorX, glide.factorY,
                          glide_path_);
  if (lineRenderer) lineRenderer->SetFillBaseY(takeoff.start.y);
  // During a flight the object is left alone here, and the next Update moves it along the new
  // paths.
  if (state_ == FlightState::Idle) Land();
}

void FlightMachine::Fly(const FlightConfig& config) {
  if (state_ != FlightState::Idle) return;
  config_ = config;
  has_config_ = true;
  if (takeoff_path_.empty()) UpdatePositions();
  // On a straight curve from 1x to 11x over 10 s, a target of 9x gives 8 s.
  flight_duration_ = FlightCrashTime(config_.EaseCurve, config_.StartMultiplier, config_.EndMultiplier, config_.TargetMultiplier,
                                     config_.TotalFlyDuration);
  // Clock and state are set before anything is notified, so a listener called from here on already
  // finds the machine flying with a valid FlightTime.
  take_off_ms_ = NowMs();
  state_ = FlightState::Flying;
  if (explosion) explosion->SetActive(false);
  Raise(FlightStartedEvent());
  // The background and the listeners get the board's total duration, not the earlier crash time.
  if (axisShifter) axisShifter->Shift(config_.TotalFlyDuration, config_.EaseCurve, config_.BackgroundSpeed);
  onFlightStart.Invoke(config_.TotalFlyDuration, config_.EaseCurve, config_.BackgroundSpeed);
  if (multiplierController)
    multiplierController->Evaluate(config_.TargetMultiplier, config_.EndMultiplier, 0, config_.TotalFlyDuration, config_.CompletionDelay,
                                   config_.EaseCurve, config_.StartMultiplier);
  MoveAlongPath(0);
}

void FlightMachine::Update() {
  if (state_ == FlightState::Flying) {
    const float elapsed = FlightTime();
    if (elapsed >= flight_duration_) {
      // The crash: reported once, then the fly-away look until the landing.
      state_ = FlightState::FlyingAway;
      // The fly-away is counted from the frame that noticed the crash, so a late frame also delays
      // the landing.
      fly_away_ms_ = NowMs();
      FlyAway();
      Raise(FlyAwayEvent(config_.TargetMultiplier));
      return;
    }
    MoveAlongPath(elapsed);
  } else if (state_ == FlightState::FlyingAway) {
    const double wait = std::max(config_.FlyAwayDuration, config_.CompletionDelay) * 1000.0;
    if (NowMs() - fly_away_ms_ >= wait) {
      Land();
      // Idle must be set before the event is raised: a listener that starts the next flight at
      // once would otherwise be ignored by Fly.
      state_ = FlightState::Idle;
      Raise(FlightCompletedEvent());
    }
  }
}

void FlightMachine::MoveAlongPath(float elapsed) {
  if (!flyingObjectRect) return;
  const float takeOff = std::max(config_.TakeOffDuration, 0.001f);
  engine::Vector2 at;
  float angle = 0;
  if (elapsed < takeOff) {
    at = PointAlong(takeoff_path_, elapsed / takeOff);
    const engine::Vector2 ahead = PointAlong(takeoff_path_, std::min(1.0f, elapsed / takeOff + 0.05f));
    // The object tilts by a quarter of the path's slope, measured towards a point 5% further on: a
    // 45 degree climb gives 11.25 degrees. A vertical flight stays upright.
    if (!IsVerticalFlight()) angle = std::atan2(ahead.y - at.y, ahead.x - at.x) * 57.29578f * 0.25f;
  } else {
    // Back and forth along the glide path, eased in and out.
    const float glide = std::max(config_.GlideDuration, 0.001f);
    // One cycle is a glide out and a glide back. With a take-off of 1 s and a glide of 4 s, 8 s
    // elapsed gives phase 1.75, linear 0.25 on the way back and eased about 0.146.
    const float phase = std::fmod((elapsed - takeOff) / glide, 2.0f);
    const float linear = phase <= 1 ? phase : 2 - phase;
    const float eased = -(std::cos(std::numbers::pi_v<float> * linear) - 1) / 2;
    // The glide begins at its path's first point, so that point must match the take-off's end or
    // the object jumps.
    at = PointAlong(glide_path_, eased);
  }
  flyingObjectRect->SetAnchoredPosition(at);
  flyingObjectRect->SetLocalEulerAngles({0, 0, angle});
  // Must follow SetAnchoredPosition, because the trail ends at the object's current position.
  UpdateTrail(std::min(elapsed / takeOff, 1.0f));
}

void FlightMachine::UpdateTrail(float offsetMultiplier) {
  if (!lineRenderer || !flyingObjectRect) return;
  const FlightPathSettings& takeoff = Paths().takeoffSetting;
  const engine::Vector2 start{takeoff.start.x - line_offset_.x * offsetMultiplier, takeoff.start.y - line_offset_.y * offsetMultiplier};
  EaseGenerator::Generate(start, flyingObjectRect->anchoredPosition(), takeoff.resolution, takeoff.easingTypeX, takeoff.easingTypeY,
                          takeoff.factorX, takeoff.factorY, trail_);
  if (IsVerticalFlight()) {
    const size_t half = trail_.size();
    // Appends the mirrored points in reverse, so the line runs from the start to the object and
    // down the other side without a break: x of -470, -200 is followed by 200, 470. The index
    // counts down from the old size, so added points are not mirrored again.
    for (size_t i = half; i-- > 0;) trail_.push_back({-trail_[i].x, trail_[i].y});
  }
  lineRenderer->SetPoints(trail_);
}

void FlightMachine::FlyAway() {
  trail_.clear();
  if (lineRenderer) lineRenderer->SetPoints(trail_);
  if (axisShifter) axisShifter->StopAxis();
  onFlightEnd.Invoke();
  if (explosion) explosion->SetActive(true);
  if (explosionSound) FeedbackManager::Provider().Feed(explosionSound, 1, 0.3f, false);
}

// Resets only the look and leaves the state alone; the caller has to set Idle itself.
void FlightMachine::Land() {
  trail_.clear();
  if (lineRenderer) lineRenderer->SetPoints(trail_);
  if (flyingObjectRect) {
    flyingObjectRect->SetLocalEulerAngles({0, 0, 0});
    flyingObjectRect->SetAnchoredPosition(Paths().takeoffSetting.start);
  }
  if (explosion) explosion->SetActive(false);
  if (axisShifter) axisShifter->ResetAxis();
  onFlightReset.Invoke();
}

void FlightMachine::RestartFlight(bool land) {
  // With the state idle, Update does nothing more, so the abandoned flight reports neither crash
  // nor landing.
  state_ = FlightState::Idle;
  if (axisShifter) axisShifter->StopAxis();
  if (multiplierController) multiplierController->ResetMultiplier();
  if (land) {
    Land();
  } else {
    // Without landing, the object, trail and explosion stay as they are; only the background and
    // the listeners are reset.
    if (axisShifter) axisShifter->ResetAxis();
    onFlightReset.Invoke();
  }
}

}  // namespace tovak::game
