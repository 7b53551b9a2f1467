#pragma once
// SelectionController: the control panel's owner of the risk and the board selector. It remembers the
// selected risk and board, tells each selector how far it is unlocked (through the panel's strategy) and
// turns a watched unlock video into the player-data write of that side. It is the primary subscriber of
// the board and risk index-changed events, so ordinary subscribers (the main menu) read its updated
// selection in their handlers; an update of an unlock key moves that side to its newest open option.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "game/foundation/events/events.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/mainmenu/base_selector.h"
#include "game/mainmenu/selection_strategies.h"

namespace tovak::game {

class SelectionController : public TovakBehaviour {
 public:
  // ---- layout data (either selector may be absent)
  engine::Ref<BaseSelector> riskSelector;
  engine::Ref<BaseSelector> boardSelector;
  SelectionRelationship relationship = SelectionRelationship::Independent;

  BaseSelector* GetRiskSelector() const { return riskSelector.get(); }
  BaseSelector* GetBoardSelector() const { return boardSelector.get(); }
  SelectionRelationship Relationship() const { return relationship; }
  int32_t SelectedRiskIndex() const { return selected_risk_index_; }
  int32_t SelectedBoardIndex() const { return selected_board_index_; }
  // Made from `relationship` on first use and kept; std::out_of_range for a value outside it.
  ISelectionStrategy& Strategy();
  int32_t LastUnlockedRiskIndex() { return Strategy().GetLastUnlockedRiskIndex(selected_board_index_); }
  int32_t LastUnlockedBoardIndex() { return Strategy().GetLastUnlockedBoardIndex(selected_risk_index_); }

  // The starting selection: each given index, or that side's last unlocked option where it is negative
  // (the risk first, so the board's level reads the risk just set). Main thread, before configuring.
  void ConfigureSelectedIndices(int32_t riskIndex, int32_t boardIndex);
  // Store the options, keep the selection within them and set that selector up; chainable.
  SelectionController& ConfigureRisks(int32_t optionCount, std::vector<std::string> optionNames);
  SelectionController& ConfigureBoards(int32_t optionCount, std::vector<std::string> optionNames);
  // Shows each selector's root only when it has more than one option; returns (risk shown, board shown).
  std::pair<bool, bool> SetVisibilities();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SetupRiskSelector();
  void SetupBoardSelector();
  void OnPlayerDataUpdated(const PlayerDataUpdateRequestEvent& e);
  void OnBoardIndexChanged(const BoardIndexChangedEvent& e);
  void OnRiskFactorChanged(const RiskFactorChangedEvent& e);
  void OnRewardedSelectorUnlocked(const RewardedSelectorUnlockedEvent& e);

  std::unique_ptr<ISelectionStrategy> strategy_;
  int32_t selected_risk_index_ = 0;
  int32_t risk_option_count_ = 0;
  std::vector<std::string> risk_option_names_;
  int32_t selected_board_index_ = 0;
  int32_t board_option_count_ = 0;
  std::vector<std::string> board_option_names_;
  engine::SubscriptionSet subscriptions_;
};

}  // namespace tovak::game
