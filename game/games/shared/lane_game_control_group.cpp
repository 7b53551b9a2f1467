/*
 * Switches the looks of the lane games' main and collect buttons as a round starts, runs and ends.
 */
#include "game/games/shared/lane_game_control_group.h"

#include "engine/tween/ease.h"
#include "engine/tween/ui_tweens.h"

namespace tovak::game {

void ChickenRoadGameControlGroup::SetButton(bool isGameRunning) {
  buttonState.SetState(isGameRunning ? ButtonStates::Go : ButtonStates::Play);
}

void ChickenRoadGameControlGroup::SetCollectState(bool isInteractable) {
  engine::CanvasGroup* group = collectCanvasGroup.get();
  if (!group) return;
  // Set at once, so presses follow the new state even while the fade below is still running.
  group->interactable = isInteractable;
  if (!useImageSwap) {
    engine::tween::FadeTo(group, isInteractable ? 1.0f : kInactiveAlpha, kFadeDuration).SetEase(engine::Ease::OutSine);
    return;
  }
  collectButtonState.SetState(isInteractable ? CollectButtonState::Active : CollectButtonState::Inactive);
  // In this mode the swapped objects carry the state, so the group itself stays fully opaque.
  group->alpha = 1;
}

}  // namespace tovak::game
