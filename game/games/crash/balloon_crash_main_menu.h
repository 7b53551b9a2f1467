#pragma once
// BalloonCrashMainMenu: the game screen of the balloon crash app. One press spends the bet and starts the
// balloon; a second press while it flies collects the bet times the current multiplier, paid at once; the
// round ends when the balloon pops, collected or not. The screen has no offers. A round still running
// when the screen hides is finished there (it was paid at its collect, or it is lost), never left open with
// its bet spent. BalloonCrashGameControlGroup is its control panel with the button's three looks.
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/games/crash/balloon_crash_machine.h"
#include "game/games/crash/crash_round_parts.h"
#include "game/games/shared/flight_models.h"
#include "game/mainmenu/base_main_menu.h"
#include "game/shell/widgets/floating_popup_effect_creator.h"

namespace tovak::game {

class BalloonCrashGameControlGroup : public GameControlGroup {
 public:
  enum class ButtonVisualState : int32_t { Play = 0, Payout = 1, Catch = 2 };

  // ---- layout data
  engine::Ref<engine::Text> catchText;
  std::vector<engine::Ref<engine::RectTransform>> machineRectReferences;  // one per CrashBoardSize
  engine::Ref<engine::Button> playButton;
  engine::Ref<engine::CanvasGroup> playInputCanvasGroup;
  std::vector<engine::Ref<engine::GameObject>> playButtonStates;  // one per ButtonVisualState

  void SetCurrentButtonVisualState(ButtonVisualState state);
  ButtonVisualState CurrentButtonVisualState() const { return state_; }
  void SetCatchText(const std::string& text);
  void SetPlayInputEnabled(bool enabled);

 private:
  ButtonVisualState state_ = ButtonVisualState::Play;
};

class BalloonCrashMainMenu : public BaseMainMenu<FlightModel, BalloonCrashGameControlGroup> {
 public:
  using ButtonVisualState = BalloonCrashGameControlGroup::ButtonVisualState;

  // ---- layout data
  engine::Ref<BalloonCrashMachine> machine;
  engine::Ref<engine::RectTransform> machinePanel;
  engine::Ref<engine::GameObject> earningPanel;
  engine::Ref<engine::Text> earningText;
  engine::Ref<FloatingPopupEffectCreator> effectCreator;  // may be absent
  engine::Ref<engine::Transform> effectAttractor;
  engine::SpritePtr effectSprite;

  // ---- the base's hooks
  bool IsMachineReady() const override { return machine && machine->IsReadyToUse(); }
  bool UseClaimMenu() const override { return false; }
  bool UseBoardFeatureResetting() const override { return true; }
  void ChangeBoardIndex() override { UpdateConfig(); }
  void ChangeRiskIndex() override { UpdateConfig(); }
  int32_t RiskOptionCount() const override;
  int32_t BoardOptionCount() const override;
  int32_t RewardedBetStartIndex() const override;
  std::vector<std::string> BoardOptionDescriptions() const override;
  std::vector<int64_t> LoadBets() override;
  void UpdateConfig() override;
  bool Play(bool isRewarded) override;
  void UpdateGameState(bool isRunning) override;
  void SendGameFinishEvent(int64_t reward, float multiplier) override;

  int64_t CashedOutReward() const { return cashed_out_reward_; }
  bool IsCollected() const { return collected_; }

 protected:
  void OnAfterShow(const MenuParameter& param) override;
  void OnBeforeHide() override;
  void OnDestroy() override;
  void ProcessBoardFeatureResetting() override;

 private:
  void UpdateVisualState(ButtonVisualState state);
  void OnCollected(float multiplier);
  void OnPopped(float multiplier);

  int64_t cashed_out_reward_ = 0;
  bool collected_ = false;  // this round was collected (its reward may be 0)
  engine::SubscriptionSet machine_subscriptions_;
};

}  // namespace tovak::game
