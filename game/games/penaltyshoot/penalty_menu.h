#pragma once
// PenaltyShootMenu: the penalty shoot-out's game screen on the segmented main-menu base. A round is one
// shot: a tap on a target shoots at it, the panel's play button at a random target in play. The machine
// decides and plays the shot; its result message pays at once (no reward popup): a goal pays the bet
// times the target's multiplier. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "game/games/penaltyshoot/penalty_events.h"
#include "game/games/penaltyshoot/penalty_machine.h"
#include "game/games/penaltyshoot/penalty_models.h"
#include "game/mainmenu/base_main_menu_segmented.h"

namespace tovak::game {

// A goal's reward: the bet as a 32-bit float times the multiplier in single precision, truncated toward
// zero (bet 15 at x1.5: 22.5 pays 22). 0 for a save.
int64_t PenaltyReward(int64_t bet, float multiplier, bool isGoal);

class PenaltyShootMenu : public BaseMainMenuSegmented<PenaltyShootModel, PenaltyShootSegmentModel, GameControlGroup> {
 public:
  // ---- layout data
  engine::Ref<PenaltyShootMachine> machine;

  // ---- the base's hooks
  bool IsMachineReady() const override { return machine && machine->IsReadyToUse(); }
  bool UseBoardFeatureResetting() const override { return true; }
  bool UseClaimMenu() const override { return false; }
  int32_t BoardOptionCount() const override;
  int32_t RiskOptionCount() const override;
  std::vector<std::string> BoardOptionDescriptions() const override;
  std::vector<int64_t> LoadBets() override;
  void UpdateBoard() override;
  void ChangeBoardIndex() override { UpdateBoard(); }
  void ChangeRiskIndex() override { UpdateBoard(); }
  bool Play(bool isRewarded) override { return HandlePlay(nullptr, isRewarded); }
  void SendGameFinishEvent(int64_t reward, float multiplier) override;

  // A shot at `point` (a random one when null); false when the machine or the base refused it.
  bool HandlePlay(ShootPoint* point, bool isRewarded);

 protected:
  void OnAfterShow(const MenuParameter& param) override;
  void OnBeforeHide() override;
  void ProcessBoardFeatureResetting() override;

 private:
  void SetupCore();
  engine::Task<void> RunShotAsync(ShootPoint* point);
  void OnPenaltyShootRequested(const PenaltyShootRequestEvent& e);
  void OnPenaltyShootCompleted(const PenaltyShootCompleteEvent& e);
  const PenaltyShootBoardModel* SelectedBoard() const;

  engine::SubscriptionSet shot_subscriptions_;
};

}  // namespace tovak::game
