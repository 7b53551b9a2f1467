#pragma once
// TowerBlockMachine: the game machine of the tower-block apps. A crane swings a block over a growing
// tower, the player drops it, and each landed block raises the round's multiplier to the next level's
// value. The machine owns the round's states and drives its four components (crane, block manager,
// camera with the parallax layers, multiplier scroll); it does not decide whether a drop lands: the main
// menu draws that before each drop and passes the answer in. Main thread only.
//
// A drop ends with the last of: the block's landing reported, the crane lowered with its next block, the
// camera's follow done. ResetMachine prepares a new round and makes the machine ready when its camera
// animation completes; until then IsReadyToUse is false (also when the machine already rests in
// ReadyToPlay after a board or risk change), and the completion of a reset that a newer one replaced is
// ignored, so a round started meanwhile is never forced back to ready.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/text.h"
#include "game/games/towerblock/crane_controller.h"
#include "game/games/towerblock/multiplier_scroll.h"
#include "game/games/towerblock/tower_block.h"
#include "game/games/towerblock/tower_camera_manager.h"
#include "game/mainmenu/game_machine_bases.h"
#include "game/shell/animations/perfect_text_anim.h"

namespace tovak::game {

class TowerBlockMachine : public BaseMachine {
 public:
  enum class GameState : int32_t { NotInitialized = -1, ReadyToPlay = 0, Idle = 1, BlockDropping = 2, Lost = 3, Won = 4 };
  static constexpr const char* kPerfectTextKeys[] = {"SUPER_WIN", "HUGE_WIN", "MEGA_WIN"};
  static constexpr float kCraneDownDelay = 0.2f;

  // ---- layout data
  engine::Ref<CraneController> craneController;
  engine::Ref<BlockManager> blockManager;
  engine::Ref<TowerCameraManager> cameraManager;
  engine::Ref<MultiplierScroll> multiplierScroll;
  engine::Ref<engine::Text> progressText;
  engine::Ref<PerfectTextAnim> perfectTextAnim;

  engine::Event<GameState> OnStateChanged;
  // A reset's camera animation completed while the machine already rested in ReadyToPlay (a board or
  // risk change), which raises no state change; the machine is ready again.
  engine::Event<> OnResetCompleted;

  static std::string_view NameOf(GameState state);

  // ---- reads
  bool IsReadyToUse() const override { return current_state_ == GameState::ReadyToPlay && !is_resetting_; }
  bool IsResetting() const { return is_resetting_; }
  GameState CurrentState() const { return current_state_; }
  bool IsPlaying() const { return static_cast<int32_t>(current_state_) > static_cast<int32_t>(GameState::ReadyToPlay); }
  int32_t TowerHeight() const { return blockManager ? blockManager->TowerHeight() : 0; }
  int32_t LevelCount() const { return static_cast<int32_t>(multipliers_.size()); }
  // 0 before the first landing, else the highest landed level's multiplier.
  float CurrentMultiplier() const;
  const std::vector<int32_t>& PerfectPoints() const { return perfect_points_; }
  bool LastBlockSuccess() const { return last_block_success_; }

  // ---- operations
  void Setup(float movementSpeed, std::vector<float> multipliers);
  void Play();
  void DropBlock(bool isSuccess);
  void FinishGame();
  void ContinueGame();
  void ResetMachine();
  void UpdateProgressText();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SetState(GameState state);
  void OnBlockDropped();
  void OnBlockHitTarget();
  void OnBlockLanded(bool isSuccess);
  void OnCraneUp();
  void TryFinishDrop();

  GameState current_state_ = GameState::NotInitialized;
  bool last_block_success_ = false;
  bool landing_reported_ = false;
  bool is_resetting_ = false;
  uint32_t reset_generation_ = 0;
  std::vector<float> multipliers_;
  std::vector<int32_t> perfect_points_;
  engine::SubscriptionSet component_subscriptions_;
};

}  // namespace tovak::game
