/*
 * Keeps the selected risk and board indices and sets up the two selectors from them. Starting
 * indices are configured first, then the options, which clamp them and fill the selectors;
 * visibility follows from the option counts. Player-data updates become changed events, which this
 * class also handles. The relationship decides which selector a change rebuilds, and unlocks go to
 * the strategy.
 */
#include "game/mainmenu/selection_controller.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/events/event_bus.h"

namespace tovak::game {

namespace keys = PlayerDataKeys;

namespace {
// Either key counts as risk progress, whether stored alone or by board.
bool IsRiskKey(std::string_view key) {
  return key == keys::LastUnlockedRiskIndex || key == keys::LastUnlockedRiskIndexByBoard;
}
bool IsBoardKey(std::string_view key) {
  return key == keys::LastUnlockedBoardIndex || key == keys::LastUnlockedBoardIndexByRisk;
}
}  // namespace

ISelectionStrategy& SelectionController::Strategy() {
  // The relationship is read at the first call only; a later change does not replace the strategy.
  if (!strategy_) strategy_ = CreateSelectionStrategy(relationship);
  return *strategy_;
}

void SelectionController::Awake() {
  TovakBehaviour::Awake();
  Strategy();
}

void SelectionController::OnEnable() {
  subscriptions_.Add(Subscribe<PlayerDataUpdateRequestEvent>(&SelectionController::OnPlayerDataUpdated));
  subscriptions_.Add(SubscribePrimary<BoardIndexChangedEvent>(&SelectionController::OnBoardIndexChanged));
  subscriptions_.Add(SubscribePrimary<RiskFactorChangedEvent>(&SelectionController::OnRiskFactorChanged));
  subscriptions_.Add(Subscribe<RewardedSelectorUnlockedEvent>(&SelectionController::OnRewardedSelectorUnlocked));
}

// Drops all four subscriptions together, so enabling again does not double them.
void SelectionController::OnDisable() { subscriptions_.Clear(); }

void SelectionController::ConfigureSelectedIndices(int32_t riskIndex, int32_t boardIndex) {
  // A negative index means no choice was given and falls back to the last unlocked one.
  selected_risk_index_ = riskIndex >= 0 ? riskIndex : LastUnlockedRiskIndex();
  selected_board_index_ = boardIndex >= 0 ? boardIndex : LastUnlockedBoardIndex();
}

SelectionController& SelectionController::ConfigureRisks(int32_t optionCount, std::vector<std::string> optionNames) {
  risk_option_count_ = optionCount;
  risk_option_names_ = std::move(optionNames);
  // A selection beyond the new options moves to the last: index 5 with 3 options becomes 2. This
  // has to precede the set-up, which passes the index on.
  selected_risk_index_ = std::min(selected_risk_index_, optionCount - 1);
  SetupRiskSelector();
  return *this;
}

SelectionController& SelectionController::ConfigureBoards(int32_t optionCount, std::vector<std::string> optionNames) {
  board_option_count_ = optionCount;
  board_option_names_ = std::move(optionNames);
  selected_board_index_ = std::min(selected_board_index_, optionCount - 1);
  SetupBoardSelector();
  return *this;
}

std::pair<bool, bool> SelectionController::SetVisibilities() {
  // A single option leaves nothing to choose, so the selector is shown from two on.
  const bool riskShown = risk_option_count_ > 1;
  const bool boardShown = board_option_count_ > 1;
  if (BaseSelector* selector = riskSelector.get()) selector->SetRootActive(riskShown);
  if (BaseSelector* selector = boardSelector.get()) selector->SetRootActive(boardShown);
  // The flags depend on the counts alone, even where a selector is not assigned.
  return {riskShown, boardShown};
}

void SelectionController::SetupRiskSelector() {
  BaseSelector* selector = riskSelector.get();
  if (!selector) return;
  // Set before Setup, so that Setup already sees the current value.
  selector->isDependent = relationship == SelectionRelationship::BoardDependentRisk;
  selector->Setup(risk_option_count_, risk_option_names_, selected_risk_index_, LastUnlockedRiskIndex());
}

void SelectionController::SetupBoardSelector() {
  BaseSelector* selector = boardSelector.get();
  if (!selector) return;
  selector->isDependent = relationship == SelectionRelationship::RiskDependentBoard;
  selector->Setup(board_option_count_, board_option_names_, selected_board_index_, LastUnlockedBoardIndex());
}

void SelectionController::OnPlayerDataUpdated(const PlayerDataUpdateRequestEvent& e) {
  if (IsRiskKey(e.Key)) {
    // An inactive or absent selector raises nothing, so the selection stays as it is.
    if (const BaseSelector* selector = riskSelector.get(); selector && selector->IsActive())
      Raise(RiskFactorChangedEvent(LastUnlockedRiskIndex()));
  }
  if (IsBoardKey(e.Key)) {
    if (const BaseSelector* selector = boardSelector.get(); selector && selector->IsActive())
      Raise(BoardIndexChangedEvent(LastUnlockedBoardIndex()));
  }
}

void SelectionController::OnBoardIndexChanged(const BoardIndexChangedEvent& e) {
  selected_board_index_ = e.Index;
  if (relationship == SelectionRelationship::BoardDependentRisk) {
    // Each board has its own risk progress, so the risk chosen for the previous board is replaced
    // by the last one unlocked for this board.
    selected_risk_index_ = Strategy().GetLastUnlockedRiskIndex(e.Index);
    SetupRiskSelector();
  } else {
    // Without that dependence the risk stays, and only the board selector shows the new choice.
    SetupBoardSelector();
  }
}

void SelectionController::OnRiskFactorChanged(const RiskFactorChangedEvent& e) {
  selected_risk_index_ = e.Index;
  if (relationship == SelectionRelationship::RiskDependentBoard) {
    // The mirror case: a new risk moves the board to the last one unlocked under it.
    selected_board_index_ = Strategy().GetLastUnlockedBoardIndex(e.Index);
    SetupBoardSelector();
  } else {
    SetupRiskSelector();
  }
}

void SelectionController::OnRewardedSelectorUnlocked(const RewardedSelectorUnlockedEvent& e) {
  // The event carries only the unlocked index; the other axis comes from the current selection.
  // Unlocking board 2 while risk 1 is selected calls HandleBoardUnlock(1, 2). Other keys are
  // ignored.
  if (IsBoardKey(e.PlayerDataKey)) Strategy().HandleBoardUnlock(selected_risk_index_, e.UnlockedIndex);
  else if (IsRiskKey(e.PlayerDataKey)) Strategy().HandleRiskUnlock(selected_board_index_, e.UnlockedIndex);
}

}  // namespace tovak::game
