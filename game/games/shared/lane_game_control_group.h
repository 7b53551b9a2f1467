#pragma once
// ChickenRoadGameControlGroup: the control panel of the lane games, the common control panel with one
// main button that shows Play (no round) or Go (a round runs: one lane on) and a collect button. The
// buttons' clicks are bound by the layout to the menu; this panel only switches their looks and whether
// the collect button can be pressed. Main thread only.

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "game/foundation/collections/state_by.h"
#include "game/games/shared/lane_models.h"
#include "game/mainmenu/game_control_panel.h"

namespace tovak::game {

class ChickenRoadGameControlGroup : public GameControlGroup {
 public:
  enum class ButtonStates : int32_t { Play = 0, Go = 1 };

  static constexpr float kFadeDuration = 0.3f;
  static constexpr float kInactiveAlpha = 0.4f;

  // ---- layout data
  engine::Ref<engine::CanvasGroup> collectCanvasGroup;
  engine::Ref<engine::CanvasGroup> goCanvasGroup;
  StateBy<ButtonStates, engine::GameObject> buttonState;
  bool useImageSwap = false;  // false fades the collect button, true swaps its looks
  StateBy<CollectButtonState, engine::GameObject> collectButtonState;

  engine::CanvasGroup* GoCanvasGroup() const { return goCanvasGroup.get(); }
  // Go while a round runs, else Play.
  void SetButton(bool isGameRunning);
  // The collect button's interactable flag and look (a 0.3 s fade to 1 or 0.4, or the swapped looks).
  void SetCollectState(bool isInteractable);
};

}  // namespace tovak::game
