#pragma once
// The bases of the popups that offer something for one rewarded video (a second chance, a reclaim, a
// power-up, free gems). BaseRewardedFeatureMenu<> is the untyped base: a localised description and a
// rewarded-video button; a watched video and the reject button each return to the previous menu.
// BaseRewardedFeatureMenu<TArgs> asks for a TArgs on show and then runs its callbacks: OnRejected after
// the reject, OnRewardCompleted after a watched video, each after the popup has asked to return, so a
// callback may open the next menu. Main thread only.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/foundation/text/format.h"
#include "game/mainmenu/menu_args.h"
#include "game/services/ads/ad_args.h"
#include "game/shell/menus/base_menu.h"
#include "game/shell/widgets/rewarded_video_button.h"

namespace tovak::game {

// The arguments of a typed offer popup: what runs after a reject and after a watched video (each may be
// empty).
class RewardedFeatureArgs {
 public:
  static constexpr std::string_view kTypeName = "BaseRewardedFeatureMenu.Args";

  explicit RewardedFeatureArgs(std::function<void()> onRejected = {}, std::function<void()> onRewardCompleted = {})
      : on_rejected_(std::move(onRejected)), on_reward_completed_(std::move(onRewardCompleted)) {}
  virtual ~RewardedFeatureArgs() = default;

  const std::function<void()>& OnRejected() const { return on_rejected_; }
  const std::function<void()>& OnRewardCompleted() const { return on_reward_completed_; }

 private:
  std::function<void()> on_rejected_;
  std::function<void()> on_reward_completed_;
};

template <class TArgs = void>
class BaseRewardedFeatureMenu;

template <>
class BaseRewardedFeatureMenu<void> : public BaseMenu {
 public:
  using Args = RewardedFeatureArgs;

  // ---- layout data
  engine::Ref<engine::Text> descriptionText;
  engine::Ref<BaseRewardedVideoBtn> rewardedVideoButton;
  engine::Ref<engine::Button> rejectButton;  // optional: its press runs OnRejectButtonClick

  // The description's string-table entry (empty: the layout's text stays) and its format arguments.
  virtual std::string DescriptionKey() const = 0;
  virtual std::vector<FormatArg> DescriptionArgs() const = 0;
  // Bound to the reject or close button.
  virtual void OnRejectButtonClick();
  // A watched video of the button's place, while shown.
  virtual void OnRewardedCompleted(const RewardedVideoShowCompleteArgs& result);

 protected:
  void Awake() override;
  void OnAfterShow(const MenuParameter& param) override;
  void OnBeforeHide() override;

 private:
  engine::Subscription reject_click_;
  engine::Subscription video_completed_;
};

template <class TArgs>
class BaseRewardedFeatureMenu : public BaseRewardedFeatureMenu<void> {
  static_assert(std::is_base_of_v<RewardedFeatureArgs, TArgs>, "an offer popup's arguments derive from its Args");

 public:
  // The arguments of the last show; kept after hiding (null before the first).
  const TArgs* LatestArgs() const { return latest_args_.get(); }

  void OnRejectButtonClick() override {
    BaseRewardedFeatureMenu<void>::OnRejectButtonClick();
    Run(latest_args_ ? latest_args_->OnRejected() : std::function<void()>());
  }
  void OnRewardedCompleted(const RewardedVideoShowCompleteArgs& result) override {
    BaseRewardedFeatureMenu<void>::OnRewardedCompleted(result);
    Run(latest_args_ ? latest_args_->OnRewardCompleted() : std::function<void()>());
  }

 protected:
  // std::invalid_argument "param must be <TArgs>" for another parameter; nothing is subscribed then.
  void OnAfterShow(const MenuParameter& param) override {
    std::shared_ptr<const TArgs> args = ArgsOf<TArgs>(param);
    if (!args) throw std::invalid_argument(Format("param must be {0}", {std::string(TArgs::kTypeName)}));
    latest_args_ = std::move(args);
    BaseRewardedFeatureMenu<void>::OnAfterShow(param);
  }

 private:
  // A copy runs, so a callback that shows this popup again does not pull its own function away.
  static void Run(std::function<void()> callback) {
    if (callback) callback();
  }

  std::shared_ptr<const TArgs> latest_args_;
};

}  // namespace tovak::game
