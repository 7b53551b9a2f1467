/*
 * Runs a Limbo round and keeps the target pager and the machine on the same segment, risk and
 * board. Play starts RoundRoutine, which awaits PlayRound and then clears the rolling flag, the
 * counter subscription and a popup not yet shown, however the round ended. PlayRound draws the
 * outcome before anything moves, so the animations run towards a known roll. The win popup is
 * parked in pending_popup_ when the reward is paid and opened near the end of the round.
 * is_rolling_ is the gate between rounds: Play and IsMachineReady both read it.
 */
#include "game/games/limbo/limbo_menu.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/async/awaitables.h"
#include "engine/core/debug.h"
#include "game/foundation/events/event_bus.h"
#include "game/services/analytics/analytic_factory.h"
#include "game/shell/menus/menu_manager.h"

namespace tovak::game {

// ---- options

int32_t LimboMenu::RiskOptionCount() const {
  const LimboSegmentModel* segment = CurrentSegment();
  // With no segment there is still one option, not zero.
  return segment ? static_cast<int32_t>(segment->ModelsByRisk.size()) : 1;
}

namespace {

// Null when there is nothing to pick from, so callers can chain it into BoardAt without checks.
// The pointer leads into the segment's own vector and must not outlive it.
const LimboRiskModel* RiskAt(const LimboSegmentModel* segment, int32_t index) {
  if (!segment || segment->ModelsByRisk.empty()) return nullptr;
  // An index left over from a longer list is pulled into range: with 3 risk levels, 5 becomes 2
  // and -1 becomes 0.
  return &segment->ModelsByRisk[static_cast<size_t>(std::clamp(index, 0, static_cast<int32_t>(segment->ModelsByRisk.size()) - 1))];
}

const LimboBoardModel* BoardAt(const LimboRiskModel* risk, int32_t index) {
  if (!risk || risk->Boards.empty()) return nullptr;
  return &risk->Boards[static_cast<size_t>(std::clamp(index, 0, static_cast<int32_t>(risk->Boards.size()) - 1))];
}

}  // namespace

int32_t LimboMenu::BoardOptionCount() const {
  const LimboRiskModel* risk = RiskAt(CurrentSegment(), SelectedRiskIndex());
  return risk ? static_cast<int32_t>(risk->Boards.size()) : 1;
}

// Labels come in board order, so a label's position is the board index it selects.
std::vector<std::string> LimboMenu::BoardOptionDescriptions() const {
  std::vector<std::string> descriptions;
  if (const LimboRiskModel* risk = RiskAt(CurrentSegment(), SelectedRiskIndex()))
    for (const LimboBoardModel& board : risk->Boards) descriptions.push_back(LimboBoardLabel(board.TargetMultiplier));
  return descriptions;
}

std::vector<int64_t> LimboMenu::LoadBets() {
  const auto model = MachineModel();
  return model ? model->BetAmounts : std::vector<int64_t>{};
}

// ---- the board

void LimboMenu::ConfigureTargetSelection() {
  // The index is clamped here, so a risk with fewer boards than the last one still gives a board;
  // a missing segment or risk ends as null and leaves the pager as it was.
  const LimboBoardModel* board = BoardAt(RiskAt(CurrentSegment(), SelectedRiskIndex()), SelectedBoardIndex());
  if (LimboGameControlGroup* panel = ControlGroup(); panel && board) panel->ConfigureTargetSelection(board->TargetMultiplier, board->RangeSteps);
}

void LimboMenu::SetupMachine() {
  const auto model = MachineModel();
  const LimboSegmentModel* segment = CurrentSegment();
  if (machine && model && segment) machine->Setup(model, *segment, SelectedRiskIndex(), SelectedBoardIndex());
}

// A new board leaves the risk and its list of boards alone, so the base's UpdateBoard is not run.
// ChangeRiskIndex does go through UpdateBoard, as each risk holds its own boards.
void LimboMenu::ChangeBoardIndex() {
  ConfigureTargetSelection();
  SetupMachine();
}

void LimboMenu::UpdateBoard() {
  BaseMainMenuSegmented::UpdateBoard();
  ConfigureTargetSelection();
  SetupMachine();
}

// ---- show and hide

void LimboMenu::OnAfterShow(const MenuParameter& param) {
  BaseMainMenuSegmented::OnAfterShow(param);
  if (multiplierController) multiplierController->PrepareRound();
}

void LimboMenu::OnBeforeHide() {
  // Cleared here as well as in RoundRoutine, so a screen hidden in mid-round does not refuse Play
  // when it is shown again.
  is_rolling_ = false;
  BaseMainMenuSegmented::OnBeforeHide();
}

// ---- a round

bool LimboMenu::Play(bool isRewarded) {
  // NOTE: a press while a round rolls is refused, not kept for the round's end by the base's loader.
  if (is_rolling_ || !BaseMainMenuSegmented::Play(isRewarded)) return false;
  // Set before the routine's first await, so a second press in the same frame is refused.
  is_rolling_ = true;
  StartRoutine([this](engine::CancellationToken token) { return RoundRoutine(token); });
  return true;
}

engine::Task<void> LimboMenu::RoundRoutine(engine::CancellationToken token) {
  is_rolling_ = true;
  bool cancelled = false;
  try {
    auto round = PlayRound(token);
    co_await round;
  } catch (const engine::OperationCanceled&) {
    // Only noted here: a cancelled round is no error, so it is not logged, but the cleanup below
    // must still run.
    cancelled = true;
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
  }
  // From here on a late counter update no longer moves the machine's visuals.
  counter_subscription_.Reset();
  is_rolling_ = false;
  // Matters when the round stopped between paying and showing: the money is already given, and a
  // stale popup must not open after a later, losing round.
  pending_popup_.reset();
  // A round stopped with the screen leaves it to the screen's next show.
  if (cancelled) co_return;
  UpdateGameState(false);
  // Waits until the round is over, because UpdateBoard sets the machine up again. After a failed
  // round the flag is still false, since PlayRound sets it in its last step.
  if (progressed_segment_) UpdateBoard();
}

engine::Task<void> LimboMenu::PlayRound(engine::CancellationToken token) {
  progressed_segment_ = false;
  LimboGameControlGroup* panel = ControlGroup();
  // Read once at the start, so the spin and the payout use the same target even if the pager
  // changes later.
  const float target = panel ? panel->SelectedTarget() : 0;
  const LimboMachine::LimboResult result = machine->Spin(target);
  // With bet 100, target 2 and a roll of 4 the reward is 200, not 400.
  const int64_t reward = result.IsWin ? LimboReward(CurrentBet(), target) : 0;

  // Must be set before the subscription below, as OnMultiplierUpdated passes it on with each
  // counter value.
  active_generated_multiplier_ = result.GeneratedMultiplier;
  if (multiplierController) multiplierController->PrepareRound();
  machine->ResetRoundVisuals();
  if (multiplierController)
    counter_subscription_ = multiplierController->OnMultiplierUpdated.Subscribe({this, &LimboMenu::OnMultiplierUpdated});

  // Both tasks are created before either is awaited, so the launch and the count overlap; the
  // result waits for the slower one.
  auto launch = machine->PlayLaunchAsync();
  auto count = CountUp(result.GeneratedMultiplier, token);
  co_await launch;
  co_await count;

  if (multiplierController) multiplierController->ShowResultColor(result.IsWin);
  // What the colour shows is paid and committed now (see the header's NOTE).
  FinishAndGiveReward(reward, result.GeneratedMultiplier);
  ++rounds_finished_;

  auto exit = machine->PlayExitAndReturnToIdleAsync();
  co_await exit;
  if (result.IsWin) {
    auto effect = WinEffect(token);
    co_await effect;
  }
  // Set by CollectGameRewards during the payout above; it is empty when that hook was not called,
  // and then no popup opens.
  if (pending_popup_) MenuManager::Navigate(MenuType::RewardCollect, std::move(pending_popup_));
  progressed_segment_ = ProgressRemainingPlayCount();
}

engine::Task<void> LimboMenu::CountUp(float rolled, engine::CancellationToken token) {
  const auto model = MachineModel();
  const float speed = model ? model->MultiplierSpeed : 0;
  // Written as a negation so that NaN is refused too; a missing model arrives here as 0.
  // RoundRoutine logs the exception.
  if (!(speed > 0)) throw std::logic_error("Invalid limbo multiplier_speed config. Duration must be greater than zero.");
  const float duration = std::max(speed, MinAnimationDuration);
  engine::AnimationCurve curve = multiplierEaseCurve ? *multiplierEaseCurve : engine::AnimationCurve::Linear(0, 0, 1, 1);
  if (multiplierController) multiplierController->Evaluate(rolled, rolled, 0, duration, multiplierCompletionDelay, std::move(curve), 0);
  // Waits for the run and the pause after it, in whole milliseconds: a speed of 1 with the default
  // 0.3 delay gives 1300, and a speed of 0.01 is raised to 0.05 and gives 350.
  auto wait = engine::Delay(static_cast<int>(std::lround((duration + multiplierCompletionDelay) * 1000)), engine::DelayType::DeltaTime, token);
  co_await wait;
}

// Spawns at least one sprite, with a pause after each one, the last included: the defaults take 8
// x 40 ms = 320 ms. An interval of 0 or less spawns them all without waiting.
engine::Task<void> LimboMenu::WinEffect(engine::CancellationToken token) {
  const int32_t count = std::max(winEffectCount, 1);
  const float interval = std::max(winEffectInterval, 0.0f);
  for (int32_t i = 0; i < count; ++i) {
    if (effectCreator && effectSprite && machine) {
      const engine::Vector3 from = machine->BallPosition();
      effectCreator->Create(effectSprite, effectAttractor.get(), engine::Vector2{from.x, from.y}, engine::Vector3{0, 0, 0});
    }
    if (interval > 0) {
      auto wait = engine::Delay(static_cast<int>(std::lround(interval * 1000)), engine::DelayType::DeltaTime, token);
      co_await wait;
    }
  }
}

void LimboMenu::OnMultiplierUpdated(float value) {
  if (machine) machine->UpdateVisualsByMultiplier(value, active_generated_multiplier_);
}

// ---- rewards

void LimboMenu::CollectGameRewards(std::vector<ProductItem> rewards) {
  // The event must be built before the next line moves the list away.
  Raise(GemPurchasedEvent(rewards, EconomyPlace::Play));
  pending_popup_ = std::make_shared<const RewardCollect::Args>(RewardCollect::Args::Shown(std::move(rewards), EconomyPlace::Play));
}

void LimboMenu::SendGameFinishEvent(int64_t reward, float multiplier) {
  const LimboSegmentModel* segment = CurrentSegment();
  AnalyticFactory::Instance().Report(analytics::GameFinish{CurrentBet(), IsPlayedWithRewardedAds(), reward, SelectedRiskIndex(),
                                                           SelectedBoardIndex(), multiplier, segment ? segment->MinPlayCount : 0});
}

}  // namespace tovak::game
