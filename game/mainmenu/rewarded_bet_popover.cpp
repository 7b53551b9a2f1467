/*
 * Shows a rewarded-video offer over a target and reports back through the callbacks of the last
 * Setup. Both ways out hide the popover first and call back second, so a callback may set it up
 * again at once.
 */
#include "game/mainmenu/rewarded_bet_popover.h"

#include "engine/ui/canvas.h"
#include "game/foundation/text/localization_utils.h"

namespace tovak::game {

void RewardedBetPopover::Awake() {
  BaseOfPopover::Awake();
  if (rewardedVideoBtn)
    video_completed_ = rewardedVideoBtn->VideoCompleted.Subscribe({this, &RewardedBetPopover::OnVideoCompleted});
}

void RewardedBetPopover::Setup(RewardedBetPopoverArgs args) {
  args_ = std::move(args);
  if (context && target) context->transform()->SetPosition(target->transform()->position());
  if (background) background->SetActive(true);
  if (auto* canvas = GetComponent<engine::Canvas>()) canvas->SetSortingLayerName(args_->sortingLayerName);
  if (text) text->text = LocalizationUtils::GetLocalizedString(args_->localizationKey, {args_->reward});
  // Passes the address of the kept arguments, not of the parameter, which ends with this call.
  Show(&*args_);
}

void RewardedBetPopover::OnVideoCompleted(const RewardedVideoShowCompleteArgs& /*result*/) {
  Hide();
  // NOTE: a copy, since the callback may set the popover up again and replace the arguments it lives in.
  std::function<void()> callback = args_ ? args_->onVideoCompleted : nullptr;
  if (callback) callback();
}

void RewardedBetPopover::OnRejectButtonClicked(bool invokeOnRejected) {
  Hide();
  // Before the first Setup there are no arguments, so nothing is called.
  std::function<void()> callback = args_ && invokeOnRejected ? args_->onRejected : nullptr;
  if (callback) callback();
}

}  // namespace tovak::game
