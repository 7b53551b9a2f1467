/*
 * Ties an offer popup's subscriptions to its life: the reject click from Awake on, the video
 * result only from show to hide.
 */
#include "game/mainmenu/rewarded_feature_menu.h"

#include "game/foundation/text/localization_utils.h"

namespace tovak::game {

void BaseRewardedFeatureMenu<void>::Awake() {
  BaseMenu::Awake();
  if (rejectButton) reject_click_ = rejectButton->onClick.Subscribe([this] { OnRejectButtonClick(); });
}

void BaseRewardedFeatureMenu<void>::OnAfterShow(const MenuParameter& param) {
  BaseMenu::OnAfterShow(param);
  // Assigning replaces the last show's subscription, so one video is not handled twice.
  if (rewardedVideoButton)
    video_completed_ = rewardedVideoButton->VideoCompleted.Subscribe(
        [this](const RewardedVideoShowCompleteArgs& result) { OnRewardedCompleted(result); });
  const std::string key = DescriptionKey();
  // The text is written after the base's show and left alone without a key.
  if (!key.empty() && descriptionText) descriptionText->text = LocalizationUtils::GetLocalizedString(key, DescriptionArgs());
}

void BaseRewardedFeatureMenu<void>::OnBeforeHide() {
  BaseMenu::OnBeforeHide();
  // Without this a hidden popup would still answer videos and ask for a return.
  video_completed_.Reset();
}

void BaseRewardedFeatureMenu<void>::OnRejectButtonClick() { ReturnPreviousMenu(); }

void BaseRewardedFeatureMenu<void>::OnRewardedCompleted(const RewardedVideoShowCompleteArgs& /*result*/) {
  ReturnPreviousMenu();
}

}  // namespace tovak::game
