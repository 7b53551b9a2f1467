#pragma once
// TowerBlockMainMenu: the game screen of the tower-block apps on the main-menu base. It sets the machine
// up for the selected tower and risk, starts a round with its first drop, draws before every drop whether
// the block lands (from the level's lane at the selected risk), drops again on Go, collects on Collect,
// offers the second chance after a failed drop and pays the win through the reward-collect popup with the
// tower's multiplier. Main thread only.
//
// A win is paid when the round ends, before the reward-collect popup shows it, so a kill while the popup
// is up never loses it; the popup's rewarded collect pays only what the video adds.
// A round grants the configured experience once, when it ends (the base's automatic grant is off).
// The machine is ready only when its reset is done, so a play press during a reset waits for it.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/tween/tween.h"
#include "game/games/shared/lane_game_control_group.h"
#include "game/games/towerblock/tower_block_machine.h"
#include "game/games/towerblock/tower_block_model.h"
#include "game/mainmenu/base_main_menu.h"
#include "game/shell/animations/rect_stater.h"

namespace tovak::game {

class TowerBlockMainMenu : public BaseMainMenu<TowerBlockModel, ChickenRoadGameControlGroup> {
 public:
  static constexpr const char* kContinueDescriptionKey = "TB.FINISH.DESC_CONTINUE";
  static constexpr float kFinishMenuDelaySeconds = 1;
  static constexpr float kResetDelaySeconds = 0.5f;

  // ---- layout data
  engine::Ref<TowerBlockMachine> machine;
  engine::Ref<RectStater> machineRectStater;  // may be absent

  // What a won round pays on `bet` at `multiplier`: the single-precision product rounded to the nearest
  // whole number, halves to even.
  static int64_t RewardOf(int64_t bet, float multiplier);
  // The selected tower, or null.
  const RoadModel* CurrentModel() const;

  // ---- the base's hooks
  bool IsMachineReady() const override { return machine && machine->IsReadyToUse(); }
  bool IsAutoExperienceAtGameComplete() const override { return false; }
  float RewardedClaimMultiplier() const override;
  bool UseBoardFeatureResetting() const override { return true; }
  void ChangeBoardIndex() override { UpdateBoard(); }
  void ChangeRiskIndex() override { UpdateMachine(); }
  int32_t RiskOptionCount() const override;
  int32_t BoardOptionCount() const override;
  std::vector<std::string> BoardOptionDescriptions() const override;
  float FinishMenuShowChance() const override;
  std::vector<int64_t> LoadBets() override;
  void UpdateBoard() override;
  bool Play(bool isRewarded) override;
  void ShowFinishMenu() override;
  void CollectGameRewards(std::vector<ProductItem> rewards) override;
  void SendGameFinishEvent(int64_t reward, float multiplier) override;

  // ---- the panel's buttons
  void OnDropButtonClick();
  void OnCollectButtonClick();

  void UpdateMachine();
  void UpdateControlGroup(bool isPlaying, bool canGo, bool canCollect);

 protected:
  void OnAfterShow(const MenuParameter& param) override;
  void OnBeforeHide() override;
  void OnDestroy() override;

 private:
  void OnTowerStateChanged(TowerBlockMachine::GameState state);
  void OnGameCompleted(bool isWon);
  void OpenFinishMenu();

  engine::SubscriptionSet tower_subscriptions_;
  engine::Tween finish_menu_call_;
  engine::Tween reset_call_;
};

}  // namespace tovak::game
