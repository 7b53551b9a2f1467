/*
 * Runs one balloon round as a small state machine driven by Update. Setup prepares the board's
 * sampler, curve and limits; StartFlight fixes the pop multiplier and pop time before the balloon
 * moves, so nothing later in the flight changes the outcome. Update then advances the clock,
 * multiplier and pictures up to that time, Pop holds the end for a delay, and ResetRound restores
 * the poses saved in Awake. Collect only changes the state and reports: the balloon flies on to
 * the same pop.
 */
#include "game/games/crash/balloon_crash_machine.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/core/time.h"
#include "game/foundation/text/culture.h"
#include "game/foundation/text/format.h"

namespace tovak::game {

// ---- balloon picture

void BalloonInflateImage::SetColor(engine::Color color) {
  if (targetImage) targetImage->color = color;
}

void BalloonInflateImage::SetInflation(float inflation) {
  inflateAmount = std::clamp(inflation, 0.0f, 1.0f);
  ApplyTransform();
}

void BalloonInflateImage::ResetVisuals() {
  inflateAmount = 0;
  ApplyTransform();
}

// Width follows the square of the inflation, so it lags behind height. With the default scales,
// 0.5 gives height 0.9 + 0.26 * 0.5 = 1.03, while width eases 0.25 to 0.156 and reaches only about
// 0.856.
engine::Vector3 BalloonInflateImage::ScaleFor(float a) const {
  auto smooth = [](float t) { return t * t * (3 - 2 * t); };
  const float tx = std::min(a * a, 1.0f);
  const float ty = std::clamp(a, 0.0f, 1.0f);
  return {minScale.x + (maxScale.x - minScale.x) * smooth(tx), minScale.y + (maxScale.y - minScale.y) * smooth(ty),
          minScale.z + (maxScale.z - minScale.z) * a};
}

// Scaling works around the pivot, so the bottom edge sinks by height * pivot.y for each unit of
// scale. A picture 200 high with pivot 0.5, scaled from 0.9 to 1.16, has to rise by 26.
float BalloonInflateImage::GetBottomCompensation(float scaleY) const {
  if (!targetRect) return 0;
  return targetRect->sizeDelta().y * targetRect->pivot().y * (scaleY - minScale.y);
}

// Works back from the present scale to the position the picture would have at minScale, so the
// layout may show the balloon at another size.
void BalloonInflateImage::CaptureCollapsedPose() {
  if (!targetRect) return;
  const engine::Vector2 at = targetRect->anchoredPosition();
  collapsed_anchored_position_ = {at.x, at.y - GetBottomCompensation(targetRect->localScale().y)};
  has_collapsed_pose_ = true;
}

void BalloonInflateImage::ApplyTransform() {
  if (!targetRect) return;
  // Captured once, before the first write: later positions already contain the compensation and
  // must not become the base.
  if (!has_collapsed_pose_) CaptureCollapsedPose();
  const engine::Vector3 scale = ScaleFor(inflateAmount);
  targetRect->SetLocalScale(scale);
  targetRect->SetAnchoredPosition({collapsed_anchored_position_.x, collapsed_anchored_position_.y + GetBottomCompensation(scale.y)});
}

// Runs again when ResetRound shows a popped balloon, applying the old inflation until ResetVisuals
// sets it to 0 right after.
void BalloonInflateImage::OnEnable() {
  TovakBehaviour::OnEnable();
  ApplyTransform();
}

// ---- machine

void BalloonCrashMachine::Awake() {
  // These poses are the origin for UpdateVisuals and ResetRound, so they must be taken before
  // either moves anything.
  BaseMachine::Awake();
  if (balloonRoot) {
    balloon_start_position_ = balloonRoot->anchoredPosition();
    balloon_start_scale_ = balloonRoot->localScale();
  }
  if (baseRect) {
    base_start_position_ = baseRect->anchoredPosition();
    base_start_scale_ = baseRect->localScale();
  }
  if (progressIndicator) indicator_start_position_ = progressIndicator->anchoredPosition();
}

void BalloonCrashMachine::Start() {
  BaseMachine::Start();
  if (planePhaseController) {
    engine::Ref<BalloonInflateImage> visual = balloonVisual;
    colour_subscription_ = planePhaseController->OnColorUpdate.Subscribe([visual](engine::Color colour, float) {
      if (visual) visual->SetColor(colour);
    });
  }
}

void BalloonCrashMachine::OnDestroy() {
  colour_subscription_.Reset();
  BaseMachine::OnDestroy();
}

void BalloonCrashMachine::Setup(std::shared_ptr<const FlightModel> model, int32_t riskIndex, int32_t boardIndex) {
  model_ = std::move(model);
  // Cleared with the model, since replacing model_ may release the one this pointer came from. If
  // no board is found below, the machine stays not ready.
  current_board_ = nullptr;
  distribution_.reset();
  is_configured_ = false;
  if (model_ && model_->RiskCount() > 0) {
    const int32_t risk = std::clamp(riskIndex, 0, model_->RiskCount() - 1);
    const int32_t boards = model_->BoardCount(risk);
    const int32_t board = boards > 0 ? std::clamp(boardIndex, 0, boards - 1) : 0;
    current_board_ = model_->BoardAt(risk, board);
    if (current_board_ && current_board_->FlightDataRows && !current_board_->FlightDataRows->empty()) {
      std::vector<float> weights = current_board_->Weights();
      std::vector<int32_t> ids = DistributorCreation::GenerateIds(weights.size());
      // The key names the clamped indices, so each risk and board has its own stored sequence.
      // Risk index 7 in a list of three becomes 2, and with board 0 the key is bc_r2_b0.
      const std::string key = Format("bc_r{0}_b{1}", {risk, board}, Culture::Invariant());
      distribution_ = std::make_unique<CachedRandomDistribution>(std::move(ids), std::move(weights), kSamplesPerBatch, key, 1);
      ease_curve_ = current_board_->EaseCurve();
      start_multiplier_ = model_->GetStartMultiplier(risk, board);
      max_multiplier_ = current_board_->MaxMultiplier;
      total_fly_duration_ = static_cast<float>(current_board_->MaxFlightDurationMs) / 1000.0f;
      is_configured_ = true;
      if (planePhaseController) planePhaseController->Setup(model_->VisualPhases);
      if (boardMultiplierText) boardMultiplierText->text = Format("{0:F2}x", {max_multiplier_}, Culture::Invariant());
    }
  }
  ResetRound();
}

float BalloonCrashMachine::CalculateExactMultiplier(float elapsed) const {
  const float t = total_fly_duration_ > 0 ? std::clamp(elapsed / total_fly_duration_, 0.0f, 1.0f) : 0.0f;
  return start_multiplier_ + (max_multiplier_ - start_multiplier_) * ease_curve_.Evaluate(t);
}

// Two straight lines that meet at fastInflateDuration. With the defaults and a 10 s flight, 1.5 s
// gives 0.1, 3 s gives 0.2 and 6.5 s gives 0.2 + 0.5 * 0.8 = 0.6.
float BalloonCrashMachine::GetInflationProgress(float elapsed) const {
  const float f = fastInflateDuration, t = total_fly_duration_;
  // A flight no longer than the first stretch inflates evenly over its whole length, which also
  // keeps t - f above zero in the last line.
  if (t <= f) return t <= 0 ? 1.0f : std::clamp(elapsed / t, 0.0f, 1.0f);
  if (elapsed <= f) return elapsed / f * fastInflateThreshold;
  return fastInflateThreshold + std::clamp((elapsed - f) / (t - f), 0.0f, 1.0f) * (1 - fastInflateThreshold);
}

void BalloonCrashMachine::StartFlight() {
  // A round that is flying, collected or popping is not Idle, so a second start changes nothing.
  if (!IsReadyToUse() || !distribution_ || !current_board_) return;
  const auto& rows = *current_board_->FlightDataRows;
  // Setup accepts only boards with rows, so the upper bound is at least 0.
  last_drawn_row_ = std::clamp(distribution_->GetValue(), 0, static_cast<int32_t>(rows.size()) - 1);
  target_multiplier_ = std::min(rows[static_cast<size_t>(last_drawn_row_)].RandomMultiplier(), max_multiplier_);
  pop_time_ = FlightCrashTime(ease_curve_, start_multiplier_, max_multiplier_, target_multiplier_, total_fly_duration_);
  state_ = State::Flying;
  elapsed_ = 0;
  current_multiplier_ = start_multiplier_;
  if (multiplierController)
    multiplierController->Evaluate(target_multiplier_, max_multiplier_, 0, total_fly_duration_, popCompletionDelay, ease_curve_,
                                   start_multiplier_);
  if (loopedMoveAnimation) loopedMoveAnimation->Play();
  // Draws the first frame at time 0 instead of waiting for the next Update.
  UpdateVisuals(0);
}

void BalloonCrashMachine::Collect() {
  // Leaving Flying before the event is raised makes a repeated call do nothing, so a round reports
  // at most one collect.
  if (state_ != State::Flying) return;
  state_ = State::Collected;
  OnCollected.Invoke(current_multiplier_);
}

void BalloonCrashMachine::Update() {
  if (state_ == State::Flying || state_ == State::Collected) {
    // Capped at the pop time, so a long frame cannot carry the pictures or the multiplier past it.
    elapsed_ = std::min(elapsed_ + engine::Time::deltaTime(), pop_time_);
    // NOTE: rounded to hundredths, the value could pass the pop point by a fraction: a collect never pays
    // above it.
    current_multiplier_ = std::min(std::nearbyint(CalculateExactMultiplier(elapsed_) * 100.0f) / 100.0f, target_multiplier_);
    UpdateVisuals(elapsed_);
    if (elapsed_ >= pop_time_) Pop();
  } else if (state_ == State::Popped) {
    // The delay counts unscaled time, unlike the flight, so slowed game time does not stretch it.
    pop_delay_remaining_ -= engine::Time::unscaledDeltaTime();
    if (pop_delay_remaining_ <= 0) {
      const float target = target_multiplier_;
      // Reset comes before the event, so listeners find the machine idle again.
      ResetRound();
      OnPopped.Invoke(target);
    }
  }
}

void BalloonCrashMachine::Pop() {
  state_ = State::Popped;
  pop_delay_remaining_ = popCompletionDelay;
  if (loopedMoveAnimation) loopedMoveAnimation->Stop();
  if (popEffect) popEffect->SetActive(true);
  if (balloonVisual) balloonVisual->gameObject()->SetActive(false);
}

void BalloonCrashMachine::UpdateVisuals(float elapsed) {
  auto outSine = [](float t) { return std::sin(std::clamp(t, 0.0f, 1.0f) * std::numbers::pi_v<float> / 2); };
  // Runs from 0 to 1 over balloonScaleTweenDuration and then stays at 1; a duration of 0 settles
  // at once.
  const float settle = outSine(balloonScaleTweenDuration > 0 ? elapsed / balloonScaleTweenDuration : 1.0f);
  if (balloonRoot) {
    // The steady rise and the settling offset add up. With the defaults and a 10 s flight, after 2
    // s the balloon stands 140 - 50 = 90 above its start at 0.7 of its size.
    const float rise = total_fly_duration_ > 0 ? riseDistance / total_fly_duration_ * elapsed : 0.0f;
    balloonRoot->SetAnchoredPosition({balloon_start_position_.x, balloon_start_position_.y + rise + balloonDownwardOffset * settle});
    const float scale = 1 + (balloonTargetScale - 1) * settle;
    balloonRoot->SetLocalScale({balloon_start_scale_.x * scale, balloon_start_scale_.y * scale, balloon_start_scale_.z});
  }
  if (baseRect) {
    baseRect->SetAnchoredPosition({base_start_position_.x, base_start_position_.y - backgroundTravelFactor * elapsed});
    // The ground narrows from 1.2 times its width to 1; with the default 2 s it is at about 1.06
    // after 1 s.
    const float width = 1.2f + (1 - 1.2f) * outSine(baseWidthTweenDuration > 0 ? elapsed / baseWidthTweenDuration : 1.0f);
    baseRect->SetLocalScale({base_start_scale_.x * width, base_start_scale_.y, base_start_scale_.z});
  }
  if (progressIndicator && progressBar) {
    // The indicator's own height is taken off so that it stays within the bar's length: a bar of
    // 400 and an indicator of 40 leave 360 to travel.
    const float travel = std::max(progressBar->sizeDelta().y - progressIndicator->sizeDelta().y, 0.0f);
    const float share = total_fly_duration_ > 0 ? std::clamp(elapsed / total_fly_duration_, 0.0f, 1.0f) : 1.0f;
    progressIndicator->SetAnchoredPosition({indicator_start_position_.x, indicator_start_position_.y + travel * share});
  }
  if (balloonVisual) balloonVisual->SetInflation(GetInflationProgress(elapsed));
}

void BalloonCrashMachine::ResetRound() {
  state_ = State::Idle;
  elapsed_ = 0;
  pop_delay_remaining_ = 0;
  current_multiplier_ = start_multiplier_;
  if (balloonRoot) {
    balloonRoot->SetAnchoredPosition(balloon_start_position_);
    balloonRoot->SetLocalScale(balloon_start_scale_);
  }
  if (baseRect) {
    baseRect->SetAnchoredPosition(base_start_position_);
    // The same 1.2 that UpdateVisuals gives at time 0, so the ground does not jump at launch.
    baseRect->SetLocalScale({1.2f * base_start_scale_.x, base_start_scale_.y, base_start_scale_.z});
  }
  if (progressIndicator) progressIndicator->SetAnchoredPosition(indicator_start_position_);
  if (loopedMoveAnimation) loopedMoveAnimation->ResetToStart();
  if (multiplierController) multiplierController->ResetMultiplier();
  if (popEffect) popEffect->SetActive(false);
  if (balloonVisual) {
    balloonVisual->gameObject()->SetActive(true);
    balloonVisual->ResetVisuals();
  }
}

}  // namespace tovak::game
