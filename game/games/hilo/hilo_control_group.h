#pragma once
// HiloGameControlGroup: the Hi-Lo control panel: the common panel (bets, board and risk options, play
// button) with the two bet buttons and their multiplier labels, the collect buttons, the skip button and
// the history strip; the Hi-Lo menu drives it. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/foundation/collections/state_by.h"
#include "game/games/hilo/hilo_history.h"
#include "game/games/hilo/hilo_models.h"
#include "game/mainmenu/game_control_panel.h"
#include "game/shell/widgets/rewarded_video_button.h"

namespace tovak::game {

class HiloGameControlGroup : public GameControlGroup {
 public:
  static constexpr const char* kTakeKey = "MINE.TAKE";

  // ---- layout data
  engine::Ref<HiloHistoryController> historyController;
  engine::Ref<engine::Text> lowerOrSameBetText;
  engine::Ref<engine::Text> higherOrSameBetText;
  engine::Ref<BaseRewardedVideoBtn> skipButton;
  std::vector<engine::Ref<engine::Text>> collectTexts;
  std::vector<engine::Ref<engine::CanvasGroup>> inGameCanvasGroups;  // the bet buttons among them
  StateBy<HiloControlGroupState, engine::GameObject> controlStates;
  StateBy<CollectButtonState, engine::GameObject> collectStates;
  StateBy<HiloBetType, engine::GameObject> betStates;

  HiloHistoryController* HistoryController() const { return historyController.get(); }
  BaseRewardedVideoBtn* SkipButton() const { return skipButton.get(); }

  // The collect captions read "TAKE <gem> 1.5K" (no amount for 0 or less), the in-game controls take
  // input exactly when inGameEnabled, and the collect look is active exactly when claimEnabled.
  void SetInGameControls(bool claimEnabled, bool inGameEnabled, int64_t collectAmount);
  void SetControlState(bool isGameRunning);
  // The two labels "x1.93"; the same-rank look on a 1 (no lower card) or a 13 (no higher card).
  void SetBets(const CardMovedNextEvent& e);

  bool InGameEnabled() const { return in_game_enabled_; }
  bool ClaimEnabled() const { return claim_enabled_; }

 private:
  bool in_game_enabled_ = false;
  bool claim_enabled_ = false;
};

}  // namespace tovak::game
