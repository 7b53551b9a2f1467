#pragma once
// The paging selectors: one option at a time between a minus and a plus button, stepped by a pager.
// RewardedPagingSelector pages through the open options and, on the plus press past the last open one,
// plays the unlock video of the next option instead; its RewardedSelector turns a watched video into the
// unlock event; a video that fails to load counts as a failed one. RiskPagingSelector is the risk side, whose every choice goes out as
// RiskFactorChangedEvent. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "game/foundation/collections/state_by.h"
#include "game/foundation/events/events.h"
#include "game/mainmenu/base_selector.h"
#include "game/mainmenu/rewarded_selector.h"
#include "game/services/ads/ad_types.h"
#include "game/shell/scrollviews/paging_controller.h"
#include "game/shell/widgets/rewarded_video_button.h"

namespace tovak::game {

enum class UIActivity : int32_t { Disable = 0, Enable = 1 };

class RewardedPagingSelector : public BaseSelector {
 public:
  // ---- layout data
  engine::Ref<PagingController> pagingController;                 // one page per option
  StateBy<UIActivity, engine::GameObject> rewardedStater;         // the unlock-video mark
  StateBy<UIActivity, engine::GameObject> minusButtonStater;
  StateBy<UIActivity, engine::GameObject> plusButtonStater;
  engine::Ref<BaseRewardedVideoBtn> rewardedButton;               // plays the unlock video

  virtual AdPlaces AdPlace() const = 0;
  // The player-data key that holds this side's unlock level.
  virtual std::string PlayerDataKey() const = 0;

  // Shows the options, a new RewardedSelector for this set-up's last unlocked index and the pager on the
  // selected option; the pager's own announcements during it are no choice. Main thread, by the controller.
  void Setup(int32_t itemCount, const std::vector<std::string>& descriptions, int32_t selectedIndex,
             int32_t lastUnlockedIndex) override;
  // The option's name, the unlock mark when the plus press would play a video, and each button enabled
  // when there is an option on its side.
  void UpdateSelection(int32_t index) override;

  // Bound to the minus button with -1 and the plus button with +1.
  void OnChangeButtonClicked(int32_t direction);
  // The option is the last open one and a further option is left to unlock.
  bool IsNextRewarded(int32_t index) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnPageChanged(int32_t index);
  void OnRewardedVideoCompleted(bool isSuccess);
  void OnPlayerDataUpdate(const PlayerDataUpdateRequestEvent& e);

  std::unique_ptr<RewardedSelector> rewarded_selector_;
  bool is_ready_ = false;
  engine::SubscriptionSet subscriptions_;
};

class RiskPagingSelector : public RewardedPagingSelector {
 public:
  AdPlaces AdPlace() const override { return AdPlaces::risk_factor_selection_rewarded; }
  // "lurfibb" when the risk level depends on the board, else "luri".
  std::string PlayerDataKey() const override;

 protected:
  void Start() override;

 private:
  engine::Subscription index_changed_;
};

}  // namespace tovak::game
