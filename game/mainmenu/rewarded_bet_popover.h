#pragma once
// RewardedBetPopover: the popover that offers to unlock a locked bet with a rewarded video. Its owner (the
// control panel) fills it with Setup; the video's success or the close control ends the showing, and the
// owner hears of it through the callbacks of the arguments, after the popover has hidden. Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/subscription.h"
#include "engine/ui/text.h"
#include "game/mainmenu/popover.h"
#include "game/shell/widgets/rewarded_video_button.h"

namespace tovak::game {

class RewardedBetPopover : public BaseOfPopover {
 public:
  struct RewardedBetPopoverArgs : PopoverShowArgs {
    RewardedBetPopoverArgs() = default;
    RewardedBetPopoverArgs(std::function<void()> onVideoCompleted, std::function<void()> onRejected,
                           std::string localizationKey, std::string reward,
                           std::vector<engine::Ref<engine::GameObject>> sortingTargets, std::string sortingLayerName,
                           int sortingOrder)
        : PopoverShowArgs(std::move(sortingTargets), std::move(sortingLayerName), sortingOrder),
          onVideoCompleted(std::move(onVideoCompleted)),
          onRejected(std::move(onRejected)),
          localizationKey(std::move(localizationKey)),
          reward(std::move(reward)) {}

    std::function<void()> onVideoCompleted;  // may be empty
    std::function<void()> onRejected;        // may be empty
    std::string localizationKey;
    std::string reward;  // the one argument of the message
  };

  // ---- layout data
  engine::Ref<BaseRewardedVideoBtn> rewardedVideoBtn;
  engine::Ref<engine::GameObject> context;  // the part of the popover moved onto the target
  engine::Ref<engine::GameObject> target;   // what the popover points at
  engine::Ref<engine::Text> text;           // the message

  // Keeps args, places the popover on its target, writes the message and shows it. While the popover is
  // on screen only the message and the place change.
  void Setup(RewardedBetPopoverArgs args);
  // The close control's handler (with true); the owner calls it with false to close without hearing back.
  void OnRejectButtonClicked(bool invokeOnRejected = true);

 protected:
  // Hears the button's successful videos for as long as the popover lives.
  void Awake() override;

 private:
  void OnVideoCompleted(const RewardedVideoShowCompleteArgs& result);

  std::optional<RewardedBetPopoverArgs> args_;
  engine::Subscription video_completed_;
};

}  // namespace tovak::game
