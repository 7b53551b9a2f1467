#pragma once
// BaseMainMenuCore: the part of every game's main screen that does not depend on the game's types. It owns
// the frame of one round: the play press and its checks (balance, machine, network), spending the bet,
// the running state with the screen's panels blocked, the finish that reports the round and pays its
// reward (at once or through the reward-collect popup), experience and level-ups, and the leaderboard
// score. It also applies the configuration to the screen: the active control panel, its options and bets,
// and a remote change (at once when idle, else when the round ends). BaseMainMenu<TMachine, TControlGroup>
// (base_main_menu.h) adds the game's model and panel types; each game derives from that.
//
// Index: layout data; hooks a game fills in or overrides; round operations; configuration; the parts the
// automatic popups, the board-feature reset and the rewarded videos fill in.
//
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/account/inventory_events.h"
#include "game/foundation/events/events.h"
#include "game/foundation/events/products.h"
#include "game/mainmenu/game_control_panel.h"
#include "game/services/ad_events.h"
#include "game/shell/base_menu.h"

namespace tovak::game {

class BaseMainMenuCore : public BaseMainMenuWithoutType {
 public:
  // Seconds between two leaderboard score checks.
  static constexpr float ScoreUpdateInterval = 15.0f;
  // The experience a level needs when the level list has no entry for it: no level past the last one.
  static constexpr int32_t kUnreachableExperience = 2147483647;
  static constexpr int32_t kNoRewardedBets = 0xFFFF;

  // ---- layout data
  std::vector<engine::Ref<engine::CanvasGroup>> blockedPanelsWhilePlaying;
  std::vector<engine::Ref<engine::GameObject>> blockExceptionsWhilePlaying;  // kept usable during a round
  engine::Ref<engine::Image> levelBar;
  engine::Ref<engine::RectTransform> starRect;
  engine::Ref<engine::Text> levelTxt;
  engine::Ref<engine::RectTransform> removeAdsTooltipParent;
  std::vector<std::string> defaultRiskLocalizationKeys{"RISK_FACTOR.LOW", "RISK_FACTOR.MEDIUM", "RISK_FACTOR.HIGH"};

  // ---- the control panels (the typed base holds the list)
  virtual size_t ControlGroupCount() const = 0;
  virtual GameControlGroup* ControlGroupAt(size_t index) const = 0;
  // The panel at the applied design when it exists, else panel 0; nullptr without panels.
  GameControlGroup* ActiveControlGroup() const;

  // ---- hooks a game fills in or overrides
  void LoadMachineData() override {}
  virtual int64_t CurrentBet() const;
  virtual bool IsMachineReady() const = 0;
  virtual bool UseClaimMenu() const { return true; }
  virtual float RewardedClaimMultiplier() const { return 0; }
  virtual int32_t DefaultBetIndex() const { return 0; }
  virtual bool UseBoardFeatureResetting() const = 0;
  // Rebuild the game for the newly selected board or risk; called only while no round runs.
  virtual void ChangeBoardIndex() = 0;
  virtual void ChangeRiskIndex() = 0;
  virtual int32_t RiskOptionCount() const { return 1; }
  virtual int32_t BoardOptionCount() const { return 1; }
  virtual int32_t SelectedBoardIndex() const;
  virtual int32_t SelectedRiskIndex() const;
  virtual int32_t RewardedBetStartIndex() const { return kNoRewardedBets; }
  virtual std::vector<std::string> RiskOptionDescriptions() const;
  virtual std::vector<std::string> BoardOptionDescriptions() const { return {}; }
  virtual float FinishMenuShowChance() const { return 0; }
  // True when the applied panel design differs from the configured one.
  virtual bool IsConfigChanged() const;
  virtual bool IsAutoExperienceAtGameComplete() const { return true; }
  // A multi-bet game places and spends its stakes itself.
  virtual bool IsMultiBetGame() const { return false; }
  virtual std::vector<int64_t> LoadBets() = 0;
  // Applies the whole configuration: the panel, its options and bets.
  virtual void UpdateConfig();
  // Passes the option counts, descriptions and bets to the active panel.
  virtual void UpdateBoard();
  // Starts a round when the balance, the machine and the network allow; true when it started. A game
  // that overrides it starts its machine only when the base returns true.
  virtual bool Play(bool isRewarded);
  virtual void ShowFinishMenu() {}
  // Pays the round's rewards: through the reward-collect popup (UseClaimMenu) or at once.
  virtual void CollectGameRewards(std::vector<ProductItem> rewards);
  // The rewards of a rewarded collect: each value times RewardedClaimMultiplier, truncated toward zero
  // and exact for any 64-bit value; none when the multiplier is not above 0.
  virtual std::optional<std::vector<ProductItem>> CalculateRewardedRewards(const std::vector<ProductItem>& rewards) const;
  // Enters or leaves the running state; the only way between the two.
  virtual void UpdateGameState(bool isRunning);
  // The game's analytics report of a finished round.
  virtual void SendGameFinishEvent(int64_t reward, float multiplier) = 0;

  // ---- round operations, for the derived menu and the control panel
  bool IsGameRunning() const { return is_running_; }
  // The play button's handler.
  void OnPlayButtonClick(bool isRewarded) { Play(isRewarded); }
  // Spends the current bet and counts the play.
  void SpendCurrency();
  // Ends a round: the report, the reward (when at least 1 gem) and the finish event; the derived menu
  // then returns to idle with UpdateGameState(false) or through OnMachineReady.
  void FinishAndGiveReward(int64_t reward, float multiplier);
  // True when the second-chance menu was shown.
  bool TryToShowFinishMenu();
  // The derived menu's report that its machine became ready: repeats a press that waited for it.
  void OnMachineReady();
  // Adds experience; at most one level is gained per call.
  void ProgressExperience(int32_t amount);
  // Blocks or frees the screen's blocked panels except `exceptions` (blockExceptionsWhilePlaying when
  // empty).
  void UpdateGameplayAvoidedItems(bool block, std::vector<engine::Ref<engine::GameObject>> exceptions = {});
  // The experience the current level needs.
  int32_t RequiredExpForLevelUp() const;
  bool IsPlayedWithRewardedAds() const { return is_played_with_rewarded_ads_; }
  const std::vector<engine::Ref<engine::CanvasGroup>>& BlockedPanels() const { return block_panels_while_playing_; }

  // ---- the screen's menu buttons (bound on the game's layout)
  void OnStoreBtnClicked() { OpenStore(); }
  void OnSettingsBtnClicked();
  // The remove-ads offer, unless the player owns the removal already.
  void OnRemoveAdsBtnClicked();

  // ---- configuration
  // Applies the configuration now when idle, else at the end of the round; nothing while one is pending.
  void TryToUpdateConfig();
  // Passes LoadBets, RewardedBetStartIndex and DefaultBetIndex to the active panel.
  void UpdateBets();
  bool IsConfigUpToDate() const { return is_config_up_to_date_; }
  int32_t ControlGroupIndex() const { return control_group_index_; }

 protected:
  void OnAfterShow(const MenuParameter& param) override;
  void OnBeforeHide() override;

  // Activates the configured panel, keeping the selected board and risk, and gathers the blocked panels.
  void ApplyControlGroup();
  void SetConfigUpToDate() { is_config_up_to_date_ = true; }
  // Navigates to the store, as the store button does.
  virtual void OpenStore();
  void RefreshExperienceDisplay();

  // ---- filled in by the automatic popups and click assist, the board-feature reset, the preload and the
  // main lobby's rewarded videos; each does nothing here
  virtual void StartAssetPreload() {}
  virtual void ResumeBoardFeaturesTimer() {}
  virtual void StopAutoPopupRoutine() {}
  // Entering a round switches the click assist off; leaving it switches it on and restarts the popups.
  virtual void OnRunningStateChangedForPopups(bool /*isRunning*/) {}
  virtual void OnPlayerDataUpdated(const PlayerDataUpdateRequestEvent& /*e*/) {}
  virtual void OnMenuChanged(const MenuChangedEvent& /*e*/) {}
  virtual void OnRewardedVideoCompletedInternal(const std::string& /*place*/) {}
  virtual void ProcessBoardFeatureResetting() {}

 private:
  bool HasEnoughBalanceFor(bool isRewarded) const;
  void OpenInsufficientBalance();
  void PlayLevelUpAnimation();
  void SetPlayLoadingShown(bool shown);
  bool IsPlayLoadingShown() const;

  void HandleBoardIndexChanged(const BoardIndexChangedEvent& e);
  void HandleRiskFactorChanged(const RiskFactorChangedEvent& e);
  void HandlePlayerDataUpdated(const PlayerDataUpdateRequestEvent& e);
  void HandleInventoryUpdate(const InventoryUpdateEvent& e);
  void HandleMenuChanged(const MenuChangedEvent& e);
  void HandleRewardedVideoComplete(const RewardedVideoCompleteEvent& e);
  void HandleMachineConfigChanged(const MachineConfigChangedEvent& e);
  void HandleRemoteConfigSynced(const RemoteConfigSyncedEvent& e);

  bool is_running_ = false;
  bool is_config_up_to_date_ = false;
  bool is_played_with_rewarded_ads_ = false;
  bool deferred_press_rewarded_ = false;  // of the last press that waited for the machine
  int32_t control_group_index_ = -1;
  std::vector<engine::Ref<engine::CanvasGroup>> block_panels_while_playing_;
  float last_leaderboard_update_time_ = 0;
  int64_t last_leaderboard_updated_score_ = 0;
  engine::SubscriptionSet shown_subscriptions_;
};

}  // namespace tovak::game
