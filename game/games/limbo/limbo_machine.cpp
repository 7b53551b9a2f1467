/*
 * Draws Limbo rolls from a weighted row sampler and animates the round around them. Setup has to
 * come first: it copies the segment and builds the sampler, and without one Spin returns a losing
 * zero. The visuals run apart from the draw: the launch ends in InAir, the one state in which
 * counter values move the ball, and the exit brings everything back to the positions noted in
 * Awake. The multiplier counter shares no state with the machine; it steps itself each frame and
 * publishes its value through an event, which a caller can pass on to the ball.
 */
#include "game/games/limbo/limbo_machine.h"

#include <algorithm>
#include <cmath>

#include "engine/async/awaitables.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/tween/transform_tweens.h"
#include "game/foundation/persistence/json_converters_numbers.h"
#include "game/foundation/text/format.h"
#include "game/games/limbo/limbo_number_text.h"

namespace tovak::game {

// ---- LimboMachine

std::string LimboMachine::SampleKey(int32_t minPlayCount, int32_t riskIndex, int32_t boardIndex, float targetMultiplier) {
  // The target keeps at most two decimals and loses trailing zeros, so 10 gives t10, and 1.501 and
  // 1.502 would both give t1.5. Batches are stored under this text, so changing the format cuts
  // existing ones off.
  return Format("l_s{0}_r{1}_b{2}_t{3:0.##}", {minPlayCount, riskIndex, boardIndex, targetMultiplier});
}

// Notes the rest positions that later resets and tweens start from. The references must be
// assigned before this runs; a part assigned later would be sent back to the origin.
void LimboMachine::Awake() {
  BaseMachine::Awake();
  if (ball) ball_start_ = ball->localPosition();
  if (spring) spring_start_ = spring->localPosition();
  if (environment) environment_start_ = environment->localPosition();
}

void LimboMachine::OnDestroy() {
  KillAllTweens();
  distribution_.reset();
  BaseMachine::OnDestroy();
}

// Out-of-range indices are clamped, so risk 4 in a list of one picks entry 0, as does a negative
// index. The pointer leads into the machine's own segment copy and is valid only until the next
// Setup.
const LimboRiskModel* LimboMachine::RiskModel() const {
  if (!segment_ || segment_->ModelsByRisk.empty()) return nullptr;
  const int32_t last = static_cast<int32_t>(segment_->ModelsByRisk.size()) - 1;
  return &segment_->ModelsByRisk[static_cast<size_t>(std::clamp(risk_index_, 0, last))];
}

const LimboBoardModel* LimboMachine::Board() const {
  const LimboRiskModel* risk = RiskModel();
  if (!risk || risk->Boards.empty()) return nullptr;
  const int32_t last = static_cast<int32_t>(risk->Boards.size()) - 1;
  return &risk->Boards[static_cast<size_t>(std::clamp(board_index_, 0, last))];
}

engine::Vector3 LimboMachine::BallPosition() const { return ball ? ball->position() : engine::Vector3{}; }

void LimboMachine::Setup(std::shared_ptr<const LimboModel> model, const LimboSegmentModel& segment, int32_t riskIndex, int32_t boardIndex) {
  model_ = std::move(model);
  // A private copy, because RiskModel and Board hand out pointers into it. It and the indices must
  // be set before Board is called below.
  segment_ = std::make_unique<LimboSegmentModel>(segment);
  risk_index_ = riskIndex;
  board_index_ = boardIndex;
  // Dropped before the early return, so a board without rows leaves the machine not ready instead
  // of drawing from the previous board.
  distribution_.reset();
  const LimboBoardModel* board = Board();
  if (!model_ || !board || board->LimboData.empty()) return;
  std::vector<float> weights;
  weights.reserve(board->LimboData.size());
  // Weights go in row order, since Spin uses the drawn value as an index into the same rows.
  for (const LimboData& row : board->LimboData) weights.push_back(row.WinProbability);
  // The key takes the indices as passed, not as clamped: risk 4 and board 7 stay r4 and b7 even
  // when the last entries are used.
  distribution_ = DistributorCreation::CreateCachedRandomDistribution(
      std::move(weights), model_->DistributionSampleCount, SampleKey(segment_->MinPlayCount, riskIndex, boardIndex, board->TargetMultiplier), 1);
}

LimboMachine::LimboResult LimboMachine::Spin(float selectedTargetMultiplier) {
  const LimboBoardModel* board = Board();
  if (!distribution_ || !board || board->LimboData.empty()) return {};
  const int32_t index = distribution_->GetValue();
  // NOTE: a draw is one of the rows; the bound is kept against a batch that does not fit the board.
  const LimboData& row = board->LimboData[static_cast<size_t>(std::clamp(index, 0, static_cast<int32_t>(board->LimboData.size()) - 1))];
  // Rounding comes before the comparison, so the win agrees with the number returned: a raw 1.125
  // becomes 1.12, which wins against 1.12 and loses against 1.13.
  const float rolled = LimboRound2(row.RandomMultiplier());
  return LimboResult{rolled, rolled >= selectedTargetMultiplier};
}

// ---- visuals

void LimboMachine::KillAllTweens() {
  ball_tween_.Kill();
  spring_tween_.Kill();
  environment_tween_.Kill();
}

void LimboMachine::ResetRoundVisuals() {
  // Tweens go first; one still running would move its part away from the start position again.
  KillAllTweens();
  if (ball) {
    ball->SetLocalPosition(ball_start_);
    ball->gameObject()->SetActive(true);
  }
  if (spring) spring->SetLocalPosition(spring_start_);
  if (environment) environment->SetLocalPosition(environment_start_);
  visual_state_ = VisualState::Idle;
}

engine::Task<void> LimboMachine::Wait(float seconds) {
  if (seconds <= 0) co_return;
  // Rounded to whole milliseconds, so a float just below one does not lose it; 0.05 s gives 50.
  // The destroy token ends the wait together with the machine.
  auto wait = engine::Delay(static_cast<int>(std::lround(seconds * 1000)), engine::DelayType::DeltaTime, DestroyToken());
  co_await wait;
}

engine::Task<void> LimboMachine::PlayLaunchAsync() {
  KillAllTweens();
  visual_state_ = VisualState::Launching;
  if (spring)
    spring_tween_ = engine::tween::LocalMoveTo(spring.get(), spring_start_ + engine::Vector3{0, springPushHeight, 0}, springPushDuration)
                        .SetEase(engine::Ease::OutSine);
  if (ball)
    ball_tween_ = engine::tween::LocalMoveTo(ball.get(), ball_start_ + engine::Vector3{0, ballLaunchHeight, 0}, ballLaunchDuration)
                      .SetEase(engine::Ease::OutSine);
  auto push = Wait(springPushDuration);
  co_await push;
  // The scenery starts only after the push. With the defaults it sinks from 0.05 s to 0.25 s, so
  // it is still moving when the launch ends at 0.22 s.
  if (environment)
    environment_tween_ =
        engine::tween::LocalMoveTo(environment.get(), environment_start_ - engine::Vector3{0, environmentDropY, 0}, environmentDropDuration)
            .SetEase(engine::Ease::InSine);
  // The ball has been rising since the spring started, so only the remainder is waited for: 0.22 -
  // 0.05 = 0.17 s.
  if (ballLaunchDuration > springPushDuration) {
    auto rest = Wait(ballLaunchDuration - springPushDuration);
    co_await rest;
  }
  // Flight builds on where the ball really is, so it continues without a jump. Position and time
  // are both set before InAir lets UpdateVisualsByMultiplier use them.
  ball_air_start_ = ball ? ball->localPosition() : engine::Vector3{};
  in_air_start_time_ = engine::Time::time();
  visual_state_ = VisualState::InAir;
}

void LimboMachine::UpdateVisualsByMultiplier(float currentMultiplier, float generatedMultiplier) {
  // Written as a negated comparison so that NaN is turned away along with zero and negative rolls,
  // before the division below.
  if (!(generatedMultiplier > 0) || visual_state_ != VisualState::InAir || !ball) return;
  const float s = static_cast<float>(engine::Time::time() - in_air_start_time_);
  // A counter of 1.5 on a roll of 3 gives half of 120, a rise of 60. The clamp keeps a counter
  // beyond the roll from lifting the ball further.
  const float rise = std::clamp(currentMultiplier / generatedMultiplier, 0.0f, 1.0f) * minFlightHeight;
  ball->SetLocalPosition({ball_air_start_.x + swayAmount.x * std::sin(s * swaySpeed.x),
                          ball_air_start_.y + rise + swayAmount.y * std::sin(s * swaySpeed.y), ball_air_start_.z});
}

engine::Task<void> LimboMachine::PlayExitAndReturnToIdleAsync() {
  KillAllTweens();
  visual_state_ = VisualState::Exiting;
  if (ball)
    ball_tween_ = engine::tween::LocalMoveTo(ball.get(), ball->localPosition() + engine::Vector3{0, ballExitHeight, 0}, ballExitDuration)
                      .SetEase(engine::Ease::InSine);
  auto exit = Wait(ballExitDuration);
  co_await exit;
  // Hidden before it is moved back, so the jump to the start is not seen. It is shown again once
  // the scenery has returned, 0.48 s after the exit began with the defaults.
  if (ball) ball->gameObject()->SetActive(false);
  auto pause = Wait(resetDelayAfterExit);
  co_await pause;
  ball_tween_.Kill();
  if (ball) ball->SetLocalPosition(ball_start_);
  if (spring) spring->SetLocalPosition(spring_start_);
  if (environment)
    environment_tween_ =
        engine::tween::LocalMoveTo(environment.get(), environment_start_, environmentResetDuration).SetEase(engine::Ease::OutCubic);
  auto back = Wait(environmentResetDuration);
  co_await back;
  if (ball) ball->gameObject()->SetActive(true);
  visual_state_ = VisualState::Idle;
}

// ---- LimboMultiplierController

void LimboMultiplierController::PrepareRound() {
  // Evaluate repaints with the active colour, so without this the last round's win or lose colour
  // would carry over into the new count.
  active_color_ = inGameColor;
  if (multiplierText) multiplierText->color = active_color_;
}

void LimboMultiplierController::Evaluate(float targetValue, float endValue, float startTime, float duration, float /*completionDelay*/,
                                         engine::AnimationCurve easeCurve, float startMultiplier) {
  ease_curve_ = std::move(easeCurve);
  target_ = targetValue;
  end_value_ = endValue;
  duration_ = duration;
  start_multiplier_ = startMultiplier;
  // Shifting the start back joins the count midway: a startTime of 0.5 makes the first step see
  // 0.5 s elapsed.
  start_time_ = engine::Time::realtimeSinceStartupAsDouble() - startTime;
  if (multiplierText) multiplierText->text.clear();
  ResetColor();
  // A zero or negative duration starts no count, which also keeps Step from dividing by it; the
  // text then stays empty.
  counting_ = duration_ > 0;
  // The first value is written and published before Evaluate returns, so listeners have to be
  // subscribed by then.
  if (counting_) Step();
}

void LimboMultiplierController::Update() {
  if (counting_) Step();
}

void LimboMultiplierController::Step() {
  const double elapsed = engine::Time::realtimeSinceStartupAsDouble() - start_time_;
  const float p = static_cast<float>(std::min(elapsed / duration_, 1.0));
  const float e = ease_curve_.Evaluate(p);
  // Only the time share is capped at 1; the curve may go above it. From 0 to 4 over 2 s on a
  // linear curve, 0.5 s gives 0.25 and thus 1.
  const float m = start_multiplier_ + e * (end_value_ - start_multiplier_);
  float shown = LimboRound2(m);
  OnMultiplierUpdated.Invoke(shown);
  // The margin is the smallest step of the readout, so merely reaching the target does not stop
  // the count. With target 3, a value of 3.02 stops it and x3 is written.
  if (target_ <= shown - 0.01f) {
    counting_ = false;
    shown = target_;
  }
  if (p >= 1) counting_ = false;
  shown_ = shown;
  if (multiplierText) WriteTwoDecimalsText(multiplierText->text, "x", shown);
}

void LimboMultiplierController::ShowResultColor(bool isWin) {
  active_color_ = isWin ? winColor : loseColor;
  if (multiplierText) multiplierText->color = active_color_;
}

void LimboMultiplierController::ResetColor() {
  const engine::Color c = active_color_;
  // The initial colour has all four channels at zero and counts as not set. Opaque black has alpha
  // 1, so it is a real colour here.
  const bool unset = c.r * c.r + c.g * c.g + c.b * c.b + c.a * c.a < 1e-10f;
  if (multiplierText) multiplierText->color = unset ? inGameColor : active_color_;
}

void LimboMultiplierController::UpdateColor(engine::Color color) {
  // Leaves the active colour alone, so the next ResetColor undoes this change.
  if (multiplierText) multiplierText->color = color;
}

}  // namespace tovak::game
