#pragma once
// LevelUp: the menu that pays the rewards of the levels gained since it was last shown. The account
// counts each new level as pending ("pluc"); after its in-animation the menu counts those levels up one
// by one with the summed plain and rewarded amounts, then pays the plain rewards, or after a rewarded
// video the multiplied ones, clears the pending count and returns. Level row L-1 of the configuration
// ("level_models") is the reward for reaching level L+1.
//
// It returns to the previous menu once per show: the return scheduled 0.2 s after a collect is dropped
// when the player has returned already. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/account/feature_models.h"
#include "game/services/ads/ad_args.h"
#include "game/shell/menus/base_menu.h"
#include "game/shell/widgets/rewarded_video_button.h"

namespace tovak::game {

class LevelUp : public BaseMenu {
 public:
  static constexpr const char* Gem = "<sprite name=\"gem\">";
  static constexpr float kStepSeconds = 0.2f;
  static constexpr int kReturnDelayMs = 200;

  // ---- layout data
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::Text> regularRewardAmount;
  engine::Ref<engine::Text> rewardedRewardAmount;
  engine::Ref<engine::Text> adMultiplierText;
  engine::Ref<BaseRewardedVideoBtn> adComp;  // its press shows the video of the rewarded collect
  engine::Ref<engine::Button> regularButton;
  engine::Ref<engine::Button> rewardedButton;
  engine::Ref<engine::Button> noRewardButton;
  engine::Ref<engine::Button> skipOverlay;  // full screen while the count-up runs; a tap skips it

  MenuType GetMenuType() const override { return MenuType::LevelUp; }

  // The rows this show pays (empty when there is nothing to pay).
  const std::vector<UserLevelModel>& PendingRewards() const { return pending_rewards_; }
  bool IsCountingUp() const { return sequence_.IsActive() && !sequence_.IsComplete(); }

  // The plain (false) and the rewarded (true) collect: clears "pluc", pays the pending rows and returns
  // 0.2 s later.
  void OnCollectButtonClick(bool isRewarded);
  // Completes the count-up at once: the texts show their final values and the buttons are usable.
  void OnSkipButtonClick();
  // Pays what is still pending as plain rewards, then returns, once; while another menu is on top it
  // does nothing.
  void ReturnPreviousMenu() override;

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnAfterShow(const MenuParameter& param) override;
  void OnAfterInAnimation(const MenuParameter& param) override;
  void OnBeforeHide() override;

 private:
  // Clears "pluc" and pays the pending rows; whether anything was paid.
  bool PayPendingRewards(bool isRewarded);
  void FindRewards();
  void ShowDefaultPanel();
  void PlayCountUp(int32_t startLevel);
  void CancelCountUp();
  void CancelScheduledReturn();
  engine::Task<void> ReturnAfterDelay(engine::CancellationToken token);
  void OnAdComplete(const RewardedVideoShowCompleteArgs& result);
  void SetButtons(bool regular, bool rewarded, bool noReward, bool interactable);
  void SetButtonsInteractable(bool interactable);
  bool IsCurrentMenu() const;

  std::vector<UserLevelModel> pending_rewards_;
  engine::Sequence sequence_;
  std::optional<engine::CancellationTokenSource> return_cts_;
  engine::SubscriptionSet buttons_;
  engine::Subscription ad_completed_;
};

}  // namespace tovak::game
