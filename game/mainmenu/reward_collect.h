#pragma once
// RewardCollect: the popup through which a reward is handed to the player. It counts the reward up, then
// offers to collect it, or to watch a rewarded video and collect the larger ad reward. However it closes
// (a button, a navigation away, the application quitting) the reward of a show is paid exactly once:
// through the caller's callback when one is given, else as a GemPurchasedEvent whose items are the
// rewards summed per product type, each paid as what it is.
//
// Shown with RewardCollect::Args, or a std::shared_ptr to them (a game's own subclass travels that way).
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/foundation/events/products.h"
#include "game/services/ads/ad_args.h"
#include "game/shell/menus/base_menu.h"
#include "game/shell/widgets/rewarded_video_button.h"

namespace tovak::game {

class RewardCollect : public BaseMenu {
 public:
  static constexpr const char* Gem = "<sprite name=\"gem\">";
  static constexpr const char* kCollectPlainKey = "COLLECT.PLAIN";

  class Args {
   public:
    using ItemList = std::optional<std::vector<ProductItem>>;  // none counts as nothing
    // `collectReward`, when set, receives the gem amount instead of the popup paying it; such a show takes
    // gems only.
    explicit Args(ItemList rewards, ItemList adRewards = std::nullopt, EconomyPlace place = EconomyPlace::None,
                  std::function<void(int64_t)> collectReward = {})
        : rewards_(std::move(rewards)), ad_rewards_(std::move(adRewards)), place_(place),
          collect_reward_(std::move(collectReward)) {}
    virtual ~Args() = default;
    // A show of rewards the caller paid in the commit that used their source: nothing is paid again.
    static Args Shown(std::vector<ProductItem> paidRewards, EconomyPlace place) {
      Args args(std::move(paidRewards), std::nullopt, place);
      args.paid_ = true;
      return args;
    }

    const ItemList& Rewards() const { return rewards_; }
    const ItemList& AdRewards() const { return ad_rewards_; }
    EconomyPlace Place() const { return place_; }
    const std::function<void(int64_t)>& CollectReward() const { return collect_reward_; }
    bool IsPaid() const { return paid_; }

   private:
    ItemList rewards_;
    ItemList ad_rewards_;
    EconomyPlace place_;
    std::function<void(int64_t)> collect_reward_;
    bool paid_ = false;
  };

  // ---- layout data
  engine::Ref<engine::Text> rewardText;
  engine::Ref<engine::Text> collectButtonText;
  engine::Ref<engine::Text> adCollectButtonText;
  engine::Ref<engine::Button> collectButton;
  engine::Ref<engine::Button> adCollectButton;
  engine::Ref<engine::Transform> headerTransform;
  engine::Ref<engine::Transform> rewardTransform;
  engine::Ref<BaseRewardedVideoBtn> rewardedVideoComp;

  MenuType GetMenuType() const override { return MenuType::RewardCollect; }
  // The arguments of the current show; nullptr while hidden.
  const Args* CurrentArgs() const { return current_args_.get(); }
  bool IsRewardCollected() const { return is_reward_collected_; }

  // The collect button's handler (false), and the end of a watched video (true): pays, makes both buttons
  // interactable and returns to the previous menu.
  void OnCollectButtonClick(bool isRewarded);
  // The ad-collect button's handler: starts the video; both buttons wait meanwhile.
  void OnRewardedCollectButtonClick();

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationQuit() override;
  // std::invalid_argument "Argument must be of type Args" for any other parameter, and for a collect
  // callback with rewards other than gems; nothing is subscribed or owed then.
  void OnAfterShow(const MenuParameter& param) override;
  void OnBeforeHide() override;
  // Shows the counted amount: the gem sprite, a blank and the number. A game's popup may show more.
  virtual void SetRewardText(int64_t amount);

 private:
  engine::Task<void> AnimateAsync();
  void CollectReward(bool isRewarded);
  // Hands `items` over as this show pays: its callback's gem amount, or a purchase message.
  void Pay(const std::vector<ProductItem>& items);
  void EnsurePendingRewardCollected();
  // A focus loss: the plain reward now, the popup staying as it is.
  void SettleBeforeFocusLoss();
  void OnRewardedVideoCompleted(const RewardedVideoShowCompleteArgs& result);
  void OnRewardedVideoFailed(const RewardedVideoShowCompleteArgs& result);
  void SetButtonsInteractable(bool interactable);
  void CancelAnimation();

  std::shared_ptr<const Args> current_args_;
  bool is_reward_collected_ = false;
  // What a focus loss paid of the current show; a later video pays the ad reward less this.
  std::optional<std::vector<ProductItem>> paid_early_;
  std::optional<engine::CancellationTokenSource> cts_;
  double count_progress_ = 0;  // of the running count-up, 0 to 1
  engine::SubscriptionSet buttons_;
  engine::SubscriptionSet video_;
  engine::SubscriptionSet settlement_;
};

}  // namespace tovak::game
