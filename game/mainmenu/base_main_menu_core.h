#pragma once
// BaseMainMenuCore: the part of every game's main screen that does not depend on the game's types. It owns
// the frame of one round: the play press and its checks (balance, machine, network), spending the bet,
// the running state with the screen's panels blocked, the finish that reports the round and pays its
// reward (at once or through the reward-collect popup), experience and level-ups, and the leaderboard
// score. It also applies the configuration to the screen: the active control panel, its options and bets,
// and a remote change (at once when idle, else when the round ends). BaseMainMenu<TMachine, TControlGroup>
// (base_main_menu.h) adds the game's model and panel types; each game derives from that.
//
// It also carries what every screen shares besides the round: the automatic popups offered while the
// player sits idle (base_main_menu_auto_popups.cpp), the tutorial start and the click assist, and the
// upkeep (base_main_menu_upkeep.cpp): the gem grants of the main-lobby and insufficient-balance videos
// (each paid only for a video its own button or popup asked for),
// the periodic reset of rewarded board and risk unlocks, the more-apps preload and the menu buttons.
//
// Index: layout data; hooks a game fills in or overrides; round operations; buttons; configuration;
// automatic popups and tutorials; upkeep.
//
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/account/inventory_events.h"
#include "game/account/player_records.h"
#include "game/account/timed_feature_models.h"
#include "game/account/tutorial_type.h"
#include "game/foundation/events/events.h"
#include "game/foundation/events/products.h"
#include "game/foundation/runtime/timer.h"
#include "game/mainmenu/game_control_panel.h"
#include "game/services/ads/ad_events.h"
#include "game/services/ads/ad_types.h"
#include "game/shell/menus/base_menu.h"
#include "game/shell/widgets/rewarded_video_button.h"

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
  // The main lobby's free-gems video (place main_lobby_rewarded_video); may be absent. Only a video this
  // button asked for pays its gems.
  engine::Ref<BaseRewardedVideoBtn> freeGemsVideoButton;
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
  // Spends the current bet and counts the play; the stored balance keeps the bet until the round settles.
  void SpendCurrency();
  // Ends a round: the report, the reward (when at least 1 gem) and the finish event, then settles the
  // oldest bet still held, so the bet and what the round paid are committed together at the end of this
  // frame; the derived menu then returns to idle with UpdateGameState(false) (which settles every bet
  // still held) or through OnMachineReady.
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
  // The remove-ads offer; once the player owns the removal, a tooltip saying so at removeAdsTooltipParent.
  void OnRemoveAdsBtnClicked();
  void OnFortuneWheelBtnClicked();
  void OnLeaderboardButtonClicked();
  // The more-apps screen, closing this one.
  void OnOtherGamesButtonClicked() { RedirectToMoreApps(); }

  // ---- configuration
  // Applies the configuration now when idle, else at the end of the round; nothing while one is pending.
  void TryToUpdateConfig();
  // Passes LoadBets, RewardedBetStartIndex and DefaultBetIndex to the active panel.
  void UpdateBets();
  bool IsConfigUpToDate() const { return is_config_up_to_date_; }
  int32_t ControlGroupIndex() const { return control_group_index_; }

  // ---- automatic popups, tutorials and the click assist
  // Stops the running popup routine, if any, and starts a new walk of the schedule.
  void ShowAutoLB();
  void StopAutoLBRoutine();
  // isActive: the click assist on and a new walk; otherwise the click assist off and, with disableAutoLb,
  // the routine stopped.
  void HandleAutoLbAndClickAssist(bool isActive, bool disableAutoLb);
  // Opens the power-up's menu when it is enabled, the play count allows it and its cool-down is over.
  bool TryShowTimedFeature(const ITimedFeatureModel& config, int64_t lastUsageTime, MenuType menuType);
  // Starts the first active tutorial the service accepts; (whether one started, the active types).
  std::pair<bool, std::vector<TutorialType>> TryShowTutorial();
  // The start condition a tutorial of this type waits for.
  virtual std::function<bool()> GetConditionFor(TutorialType tutorialType);
  // Opens the game's character selection and returns true; the base has none.
  virtual bool ShowCharacterSelection() { return false; }
  // Where the next walk of the schedule begins; one position per main-menu type for the whole run.
  int32_t LastAutoLbIndex() const;
  static void ResetAutoLbIndicesForTests();

  // ---- upkeep
  bool IsResettingBoardFeatures() const { return is_resetting_board_features_; }
  const Timer& BoardFeaturesTimer() const { return board_features_timer_; }
  // Waits 30 s of game time, then starts the content download of each key without awaiting it; a failure
  // ends it silently. Ends with the menu's object.
  engine::Task<void> PreloadAssetsAsync(std::vector<std::string> keys);

 protected:
  void OnAfterShow(const MenuParameter& param) override;
  void OnBeforeHide() override;

  // Activates the configured panel, keeping the selected board and risk, and gathers the blocked panels.
  void ApplyControlGroup();
  void SetConfigUpToDate() { is_config_up_to_date_ = true; }
  // Navigates to the store, as the store button does.
  virtual void OpenStore();
  void RefreshExperienceDisplay();

  // The message menu with these string-table keys and callbacks.
  void ShowInfoBox(std::string title, std::string description, std::string accept, std::string reject,
                   std::function<void()> onAccepted, std::function<void()> onRejected);
  // The main menu back on top: the click assist and a new walk of the popups.
  virtual void OnMenuChanged(const MenuChangedEvent& e);
  // Schedules a board-feature reset when an unlock beyond the first option was stored.
  virtual void OnPlayerDataUpdated(const PlayerDataUpdateRequestEvent& e);
  // Every successful rewarded video's place, whoever asked for it; the base does nothing.
  virtual void OnRewardedVideoCompletedInternal(AdPlaces /*place*/) {}
  // The game puts its rewarded unlocks back; called once no round runs. The base does nothing.
  virtual void ProcessBoardFeatureResetting() {}

 private:
  // One walk of the popup schedule.
  engine::Task<void> AutoLbRoutine(engine::CancellationToken token);
  // Whether the entry's condition holds; when it does, its popup is shown.
  bool TryShowAutoPopup(AutoLBReason reason);
  bool IsEndlessChainOffered() const;
  int32_t& AutoLbIndexSlot() const;
  void StartAssetPreload();
  void ResumeBoardFeaturesTimer();
  void StartBoardFeaturesTimer(int64_t remainingMs);
  void OnBoardFeaturesTimeOver();
  engine::Task<void> ResetBoardFeaturesAfterRound(engine::CancellationToken token);
  bool HasUnlocksBeyondFirstOption() const;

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
  // The gems of a video that freeGemsVideoButton, or the insufficient-balance popup, asked for.
  void GrantFreeGemsVideo();
  void GrantInsufficientBalanceVideo();
  void HandleMachineConfigChanged(const MachineConfigChangedEvent& e);
  void HandleRemoteConfigSynced(const RemoteConfigSyncedEvent& e);

  bool is_running_ = false;
  bool is_config_up_to_date_ = false;
  bool is_played_with_rewarded_ads_ = false;
  // The buffer of a round's reward list: handed to CollectGameRewards and, once paid at once, taken back
  // from the paid event for the next round.
  std::vector<ProductItem> reward_items_;
  bool deferred_press_rewarded_ = false;  // of the last press that waited for the machine
  int32_t control_group_index_ = -1;
  std::vector<engine::Ref<engine::CanvasGroup>> block_panels_while_playing_;
  float last_leaderboard_update_time_ = 0;
  int64_t last_leaderboard_updated_score_ = 0;
  engine::SubscriptionSet shown_subscriptions_;
  engine::RoutineHandle auto_lb_routine_ = 0;
  bool is_resetting_board_features_ = false;
  // Counts down to the next board-feature reset; its routine ends with the component.
  Timer board_features_timer_{Timer::Callback(), [this](Timer&) { OnBoardFeaturesTimeOver(); }};
};

}  // namespace tovak::game
