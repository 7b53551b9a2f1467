#pragma once
// ChickenRoadMainMenu: the game screen of the road-crossing apps on the main-menu base. It builds the road
// of the selected board and risk, starts a round with the first step, moves the character on Go (or a
// tap on the next lane), collects on Collect, pays the win through the reward-collect popup when the
// machine reports it, offers the second chance after a death and raises the jump messages. Main thread
// only.
//
// A win is banked before the reward-collect popup shows it, so a kill while the popup is up never loses it.
//
// NOTE: a round grants the configured experience twice: once here on completion and once more by the
// base when the round returns to idle (its automatic experience stays on), as the game is tuned.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/tween/tween.h"
#include "game/games/chickenroad/chicken_road_character.h"
#include "game/games/chickenroad/chicken_road_machine.h"
#include "game/games/chickenroad/chicken_road_model.h"
#include "game/games/shared/lane_game_control_group.h"
#include "game/mainmenu/base_main_menu.h"
#include "game/shell/widgets/floating_popup_effect_creator.h"

namespace tovak::game {

class ChickenRoadMainMenu : public BaseMainMenu<ChickenRoadModel, ChickenRoadGameControlGroup> {
 public:
  static constexpr const char* kDescCollectKey = "CR.FINISH.DESC_COLLECT";
  static constexpr const char* kDescRespawnKey = "CR.FINISH.DESC_RESPAWN";
  static constexpr float kFinishMenuDelaySeconds = 1;
  static constexpr float kRestartDelaySeconds = 1;

  // ---- layout data
  engine::Ref<ChickenRoadMachine> machine;
  engine::Ref<CharacterManager> characterManager;
  engine::Ref<FloatingPopupEffectCreator> effectCreator;  // may be absent
  engine::Ref<engine::Transform> effectAttractor;
  std::string effectSprite = "gem";

  // The stored choice when the player chose, else the configured default character.
  int32_t SuggestedCharacter() const;
  // What a win at `multiplier` pays on `bet`: the 32-bit float product, truncated toward zero.
  static int64_t RewardOf(int64_t bet, float multiplier);

  // ---- the base's hooks
  bool IsMachineReady() const override { return machine && machine->IsReadyToUse(); }
  float RewardedClaimMultiplier() const override;
  bool UseBoardFeatureResetting() const override { return true; }
  void ChangeBoardIndex() override { UpdateBoard(); }
  void ChangeRiskIndex() override;
  int32_t RiskOptionCount() const override;
  int32_t BoardOptionCount() const override;
  std::vector<std::string> BoardOptionDescriptions() const override;
  float FinishMenuShowChance() const override;
  bool IsConfigChanged() const override;
  std::vector<int64_t> LoadBets() override;
  void UpdateBoard() override;
  std::function<bool()> GetConditionFor(TutorialType tutorialType) override;
  bool ShowCharacterSelection() override;
  bool Play(bool isRewarded) override;
  void ShowFinishMenu() override;
  // The win is paid at once, so it is committed with its bet at the end of the round's frame; the
  // reward-collect popup then shows it, and its rewarded collect pays only what the video adds.
  void CollectGameRewards(std::vector<ProductItem> rewards) override;
  void SendGameFinishEvent(int64_t reward, float multiplier) override;

  // ---- the panel's buttons
  void OnMoveButtonClick();
  void OnCollectButtonClick();

 protected:
  void OnAfterShow(const MenuParameter& param) override;
  void OnBeforeHide() override;
  void OnDestroy() override;
  void OnPlayerDataUpdated(const PlayerDataUpdateRequestEvent& e) override;
  void ProcessBoardFeatureResetting() override;

 private:
  void OnGameStateUpdate(ChickenRoadMachine::GameState state);
  void OnGameComplete(bool isWin, float multiplier);
  void OnChickenRespawn(const ChickenRespawnEvent& e);
  void OnChickenRestart(const ChickenRestartEvent& e);
  void OpenFinishMenu();

  engine::SubscriptionSet road_subscriptions_;
  engine::Tween finish_menu_call_;
  engine::Tween restart_call_;
};

}  // namespace tovak::game
