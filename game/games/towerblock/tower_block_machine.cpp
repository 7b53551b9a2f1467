/*
 * Runs a round as a chain of component events. DropBlock stores the answer and starts the crane,
 * the crane's release makes the block manager drop the block, and the landing updates multiplier,
 * progress and camera while the crane fetches the next block. Landing, crane and camera can finish
 * in any order, so each of them calls TryFinishDrop, and the last one closes the drop. SetState
 * then settles whether the round goes on, is won or is lost.
 */
#include "game/games/towerblock/tower_block_machine.h"

#include <algorithm>
#include <utility>

#include "engine/core/debug.h"
#include "game/foundation/text/format.h"
#include "game/foundation/text/localization_utils.h"

namespace tovak::game {

std::string_view TowerBlockMachine::NameOf(GameState state) {
  switch (state) {
    case GameState::NotInitialized: return "NotInitialized";
    case GameState::ReadyToPlay: return "ReadyToPlay";
    case GameState::Idle: return "Idle";
    case GameState::BlockDropping: return "BlockDropping";
    case GameState::Lost: return "Lost";
    case GameState::Won: return "Won";
  }
  return "Unknown";
}

// With {1.2, 1.5, 2} a height of 2 gives 1.5. The min keeps a tower taller than the list on the
// last value.
float TowerBlockMachine::CurrentMultiplier() const {
  const int32_t height = TowerHeight();
  if (height <= 0 || multipliers_.empty()) return 0;
  return multipliers_[static_cast<size_t>(std::min(height, LevelCount()) - 1)];
}

void TowerBlockMachine::OnEnable() {
  // Emptied first so that enabling twice cannot leave two handlers on one event, which would
  // handle every landing twice.
  component_subscriptions_.Clear();
  engine::Ref<TowerBlockMachine> self(this);
  if (craneController) {
    component_subscriptions_.Add(craneController->OnBlockDropped.Subscribe([self] {
      if (self) self->OnBlockDropped();
    }));
    component_subscriptions_.Add(craneController->OnCraneUp.Subscribe([self] {
      if (self) self->OnCraneUp();
    }));
    component_subscriptions_.Add(craneController->OnCraneDown.Subscribe([self] {
      if (self) self->TryFinishDrop();
    }));
  }
  if (blockManager) {
    component_subscriptions_.Add(blockManager->OnBlockHitTargetEvent.Subscribe([self] {
      if (self) self->OnBlockHitTarget();
    }));
    component_subscriptions_.Add(blockManager->OnBlockLandedEvent.Subscribe([self](bool isSuccess) {
      if (self) self->OnBlockLanded(isSuccess);
    }));
  }
  if (cameraManager)
    component_subscriptions_.Add(cameraManager->OnCameraAnimationComplete.Subscribe([self] {
      if (self) self->TryFinishDrop();
    }));
}

void TowerBlockMachine::OnDisable() { component_subscriptions_.Clear(); }

void TowerBlockMachine::Setup(float movementSpeed, std::vector<float> multipliers) {
  multipliers_ = std::move(multipliers);
  const float n = static_cast<float>(multipliers_.size());
  // Heights that earn praise, rounded down: 10 levels give 3, 5 and 8. Short lists can repeat a
  // height or yield 0; 2 levels give 0, 1 and 1, where 0 never matches a landing.
  perfect_points_ = {static_cast<int32_t>(n * 0.35f), static_cast<int32_t>(n * 0.55f), static_cast<int32_t>(n * 0.85f)};
  if (craneController) craneController->SetMovementSpeed(movementSpeed);
  ResetMachine();
}

void TowerBlockMachine::Play() {
  // The state alone is not enough: after a board or risk change it is already ReadyToPlay while
  // the reset still runs.
  if (current_state_ != GameState::ReadyToPlay || is_resetting_) {
    engine::Debug::LogWarning(Format("TowerRushMachine: Cannot start game from state {0}", {std::string(NameOf(current_state_))}));
    return;
  }
  SetState(GameState::Idle);
}

void TowerBlockMachine::DropBlock(bool isSuccess) {
  if (current_state_ != GameState::Idle) {
    engine::Debug::LogWarning(Format("TowerMineMachine: Cannot drop block from state {0}", {std::string(NameOf(current_state_))}));
    return;
  }
  // Both are set before the state changes, because SetState starts the crane and the handlers that
  // follow read them.
  last_block_success_ = isSuccess;
  landing_reported_ = false;
  SetState(GameState::BlockDropping);
}

void TowerBlockMachine::FinishGame() { SetState(GameState::Won); }

void TowerBlockMachine::ContinueGame() {
  // Coming from Lost, SetState skips its end-of-drop check; the stored miss would otherwise turn
  // Idle straight back into Lost.
  if (current_state_ == GameState::Lost) SetState(GameState::Idle);
}

void TowerBlockMachine::UpdateProgressText() {
  if (progressText) progressText->text = Format("{0}/<color=#03FF69>{1}</color>", {TowerHeight(), LevelCount()});
}

void TowerBlockMachine::ResetMachine() {
  if (craneController) craneController->ResetController();
  if (blockManager) {
    blockManager->ResetManager();
    // Taken after ResetManager, which deactivates the pooled blocks and forgets the current one; a
    // block attached earlier would be lost.
    if (craneController) craneController->AttachBlock(blockManager->GetNewCurrentBlock());
  }
  UpdateProgressText();
  if (multiplierScroll) multiplierScroll->LoadMultipliers(multipliers_);
  // Set before the completion can run: without a camera it is called at once, and it returns early
  // when this flag is false.
  is_resetting_ = true;
  const uint32_t generation = ++reset_generation_;
  engine::Ref<TowerBlockMachine> self(this);
  auto completed = [self, generation] {
    // NOTE: only the newest reset makes the machine ready; a replaced one's completion is stale.
    if (!self || generation != self->reset_generation_ || !self->is_resetting_) return;
    self->is_resetting_ = false;
    // SetState raises nothing when the state stays the same, so listeners need the separate event
    // in that case.
    const bool wasResting = self->current_state_ == GameState::ReadyToPlay;
    self->SetState(GameState::ReadyToPlay);
    if (wasResting) self->OnResetCompleted.Invoke();
  };
  if (!cameraManager) {
    completed();
    return;
  }
  // The tower is empty here, so this is the centre height of the first block resting on the
  // foundation.
  const float baseTop = blockManager ? blockManager->GetNextDropPosition().y : 0;
  cameraManager->ResetCamera(baseTop, completed);
}

void TowerBlockMachine::SetState(GameState state) {
  if (state == current_state_) return;
  const GameState previous = current_state_;
  current_state_ = state;
  if (state == GameState::BlockDropping) {
    if (craneController) craneController->DropBlock();
  } else if (state == GameState::Idle && previous == GameState::BlockDropping) {
    // With 10 levels, a landing at height 9 stays Idle, one at height 10 becomes Won, and a miss
    // becomes Lost at any height.
    if (!(last_block_success_ && TowerHeight() < LevelCount())) current_state_ = last_block_success_ ? GameState::Won : GameState::Lost;
  }
  // Sends the settled state, not the requested one, so listeners never see an Idle that was really
  // a win or a loss.
  OnStateChanged.Invoke(current_state_);
}

void TowerBlockMachine::OnBlockDropped() {
  if (blockManager) blockManager->DropBlock(last_block_success_);
}

void TowerBlockMachine::OnBlockHitTarget() {
  if (cameraManager) cameraManager->Shake(1);
}

void TowerBlockMachine::OnBlockLanded(bool isSuccess) {
  landing_reported_ = true;
  if (isSuccess) {
    if (multiplierScroll) multiplierScroll->NextMultiplier();
    UpdateProgressText();
    // Started before TryFinishDrop below, so the running follow keeps the drop open until the
    // camera arrives.
    if (cameraManager && blockManager) cameraManager->FollowTower(blockManager->GetNextDropPosition().y, {});
    const int32_t height = TowerHeight();
    // The new block is already counted. The position found also selects the text: with 10 levels,
    // height 5 is the second point and gives HUGE_WIN. For a repeated height the first match wins.
    const auto point = std::find(perfect_points_.begin(), perfect_points_.end(), height);
    if (point != perfect_points_.end() && perfectTextAnim)
      perfectTextAnim->Play(LocalizationUtils::GetLocalizedString(kPerfectTextKeys[point - perfect_points_.begin()]));
  }
  TryFinishDrop();
}

void TowerBlockMachine::OnCraneUp() {
  if (!craneController || !blockManager) return;
  // Attaching over a block still held would take a second one from the pool, so the crane stays up
  // instead.
  if (craneController->AttachedBlock()) {
    engine::Debug::LogError("TowerRushMachine: Crane is up but block is attached!");
    return;
  }
  craneController->AttachBlock(blockManager->GetNewCurrentBlock());
  craneController->MoveCraneDown(kCraneDownDelay);
}

void TowerBlockMachine::TryFinishDrop() {
  // Crane and camera events also arrive outside a drop, during a reset for instance; the state
  // check drops those. The landing flag holds back a crane that is ready before the block has come
  // down.
  if (current_state_ != GameState::BlockDropping || !landing_reported_) return;
  if (craneController && !craneController->IsReadyToUse()) return;
  if (cameraManager && cameraManager->HasAnimation()) return;
  SetState(GameState::Idle);
}

}  // namespace tovak::game
