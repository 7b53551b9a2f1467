/*
 * Ties the menu's selection and play actions to the machine and turns the shot's result into a
 * reward. A changed board or risk runs through UpdateBoard into the machine's Setup. A tapped
 * target and the play button meet in HandlePlay, which starts the shot; the payout comes
 * separately, from the completion message, so it depends on the subscriptions made when the menu
 * is shown.
 */
#include "game/games/penaltyshoot/penalty_menu.h"

#include <nlohmann/json.hpp>

#include "game/account/player_data_keys.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/events/events.h"
#include "game/services/analytics/analytic_factory.h"

namespace tovak::game {

// A float holds whole numbers exactly up to 16,777,216, so a bet of 16,777,217 at x1 pays
// 16,777,216.
int64_t PenaltyReward(int64_t bet, float multiplier, bool isGoal) {
  if (!isGoal) return 0;
  return static_cast<int64_t>(static_cast<float>(bet) * multiplier);
}

const PenaltyShootBoardModel* PenaltyShootMenu::SelectedBoard() const {
  const PenaltyShootSegmentModel* segment = CurrentSegment();
  const int32_t board = SelectedBoardIndex();
  if (!segment || board < 0 || static_cast<size_t>(board) >= segment->Boards.size()) return nullptr;
  return &segment->Boards[static_cast<size_t>(board)];
}

// Without a loaded segment the count is 1, not 0, so the selection still has one option.
int32_t PenaltyShootMenu::BoardOptionCount() const {
  const PenaltyShootSegmentModel* segment = CurrentSegment();
  return segment ? static_cast<int32_t>(segment->Boards.size()) : 1;
}

int32_t PenaltyShootMenu::RiskOptionCount() const {
  const PenaltyShootBoardModel* board = SelectedBoard();
  return board ? static_cast<int32_t>(board->Risks.size()) : 1;
}

std::vector<std::string> PenaltyShootMenu::BoardOptionDescriptions() const {
  std::vector<std::string> descriptions;
  if (const PenaltyShootSegmentModel* segment = CurrentSegment())
    for (const PenaltyShootBoardModel& board : segment->Boards) descriptions.push_back(board.OptionText());
  return descriptions;
}

std::vector<int64_t> PenaltyShootMenu::LoadBets() {
  const auto model = MachineModel();
  return model ? model->Bets : std::vector<int64_t>{};
}

// The base updates first, then the machine is set up from the indices as they stand after that.
void PenaltyShootMenu::UpdateBoard() {
  BaseMainMenuSegmented::UpdateBoard();
  SetupCore();
}

void PenaltyShootMenu::SetupCore() {
  const auto model = MachineModel();
  // Does nothing until both the machine and its model exist, so an early UpdateBoard is harmless
  // to call.
  if (!machine || !model) return;
  machine->Setup(model, SegmentIndex(), SelectedBoardIndex(), SelectedRiskIndex());
}

void PenaltyShootMenu::OnAfterShow(const MenuParameter& param) {
  BaseMainMenuSegmented::OnAfterShow(param);
  // Cleared before adding, so a second show without a hide between them doesn't subscribe twice
  // and pay a goal twice.
  shot_subscriptions_.Clear();
  shot_subscriptions_.Add(Subscribe(&PenaltyShootMenu::OnPenaltyShootCompleted));
  shot_subscriptions_.Add(Subscribe(&PenaltyShootMenu::OnPenaltyShootRequested));
}

void PenaltyShootMenu::OnBeforeHide() {
  BaseMainMenuSegmented::OnBeforeHide();
  shot_subscriptions_.Clear();
}

bool PenaltyShootMenu::HandlePlay(ShootPoint* point, bool isRewarded) {
  // The order matters: the base's Play is not called while the machine is busy, so no round begins
  // that the machine would then ignore.
  if (!IsMachineReady() || !BaseMainMenuSegmented::Play(isRewarded)) return false;
  UpdateGameState(true);
  RunShotAsync(point).ForgetOwnedBy(OwnedTasks());
  return true;
}

engine::Task<void> PenaltyShootMenu::RunShotAsync(ShootPoint* point) {
  auto shot = machine->ShootAsync(point);
  co_await shot;
  // Also reached when ShootAsync returns early, for example with no target in play, so the menu
  // doesn't stay in its playing state.
  UpdateGameState(false);
}

void PenaltyShootMenu::OnPenaltyShootRequested(const PenaltyShootRequestEvent& e) { HandlePlay(e.Point.get(), false); }

void PenaltyShootMenu::OnPenaltyShootCompleted(const PenaltyShootCompleteEvent& e) {
  // Without a target the multiplier is 0 and even a win pays nothing. With one, a goal at x2.25 on
  // a bet of 10 pays 22.
  const float multiplier = e.Point ? e.Point->Multiplier() : 0.0f;
  FinishAndGiveReward(PenaltyReward(CurrentBet(), multiplier, e.IsWin), multiplier);
  ProgressRemainingPlayCount();
}

void PenaltyShootMenu::ProcessBoardFeatureResetting() {
  // The stored progress goes back to board 0 with risk 0 before the two messages below announce
  // the new selection.
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::LastUnlockedBoardIndex), 0));
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::LastUnlockedRiskIndexByBoard), nlohmann::json::array({0})));
  Raise(BoardIndexChangedEvent(0));
  Raise(RiskFactorChangedEvent(0));
}

void PenaltyShootMenu::SendGameFinishEvent(int64_t reward, float multiplier) {
  AnalyticFactory::Instance().Report(
      analytics::GameFinish{CurrentBet(), IsPlayedWithRewardedAds(), reward, SelectedRiskIndex(), SelectedBoardIndex(), multiplier, -1});
}

}  // namespace tovak::game
