/*
 * Turns button presses into page steps or an unlock video, and page changes into selections. A
 * press moves the pager, whose announcement comes back through OnPageChanged to Select; at the
 * last open option a plus press blocks the UI and asks for the video instead. The outcome arrives
 * through the RewardedSelector callback or the button's load event, and both end in
 * OnRewardedVideoCompleted, which unblocks. Page changes count only after Setup, since is_ready_
 * starts false.
 */
#include "game/mainmenu/paging_selectors.h"

#include "game/account/player_data_keys.h"
#include "game/foundation/events/event_bus.h"

namespace tovak::game {

namespace {
UIActivity ActivityOf(bool enabled) { return enabled ? UIActivity::Enable : UIActivity::Disable; }
}  // namespace

// ---- RewardedPagingSelector

void RewardedPagingSelector::OnEnable() {
  BaseSelector::OnEnable();
  // Null until the first Setup, which enables the new one itself when the selector is already
  // active.
  if (rewarded_selector_) rewarded_selector_->Enable();
  if (PagingController* pager = pagingController.get())
    subscriptions_.Add(pager->OnPageChanged.Subscribe([this](int32_t index) { OnPageChanged(index); }));
  // NOTE: a failed load ends the button's request without a video result; without this the UI group
  // would stay non-interactable. The button reports loads only during a request, and only this selector
  // makes one.
  if (BaseRewardedVideoBtn* button = rewardedButton.get())
    subscriptions_.Add(button->VideoLoadCompleted.Subscribe([this](const RewardedVideoLoadCompleteArgs& args) {
      if (!args.IsSuccess()) OnRewardedVideoCompleted(false);
    }));
  subscriptions_.Add(Subscribe<PlayerDataUpdateRequestEvent>(&RewardedPagingSelector::OnPlayerDataUpdate));
}

void RewardedPagingSelector::OnDisable() {
  // Undoes OnEnable in reverse order. Without the clearing, a second enable would add the same
  // handlers again and one page change would select twice.
  subscriptions_.Clear();
  if (rewarded_selector_) rewarded_selector_->Disable();
  BaseSelector::OnDisable();
}

void RewardedPagingSelector::Setup(int32_t itemCount, const std::vector<std::string>& descriptions,
                                   int32_t selectedIndex, int32_t lastUnlockedIndex) {
  is_ready_ = false;
  BaseSelector::Setup(itemCount, descriptions, selectedIndex, lastUnlockedIndex);
  if (rewarded_selector_) rewarded_selector_->Disable();
  rewarded_selector_ = std::make_unique<RewardedSelector>(PlayerDataKey(), AdPlace(), lastUnlockedIndex, itemCount,
                                                          [this](bool isSuccess) { OnRewardedVideoCompleted(isSuccess); });
  if (isActiveAndEnabled()) rewarded_selector_->Enable();
  if (PagingController* pager = pagingController.get())
    pager->Setup(itemCount, PagingController::TransitionType::Limited, selectedIndex);
  is_ready_ = true;
}

void RewardedPagingSelector::UpdateSelection(int32_t index) {
  BaseSelector::UpdateSelection(index);
  // With 3 options and 1 as the last unlocked, index 0 gives mark off, minus off, plus on; index 1
  // turns all three on; index 2 gives mark off, minus on, plus off.
  rewardedStater.SetState(ActivityOf(IsNextRewarded(index)));
  minusButtonStater.SetState(ActivityOf(index > 0));
  plusButtonStater.SetState(ActivityOf(index < item_count_ - 1));
}

bool RewardedPagingSelector::IsNextRewarded(int32_t index) const {
  // NOTE: with every option open the last one has nothing after it to unlock: no mark, no video.
  return index < item_count_ - 1 && index == last_unlocked_index_;
}

void RewardedPagingSelector::OnChangeButtonClicked(int32_t direction) {
  PagingController* pager = pagingController.get();
  if (direction < 0) {
    if (pager) pager->Previous();
  } else if (direction > 0) {
    if (IsNextRewarded(selected_index_)) {
      // Blocks before asking for the video: if a load failure were reported inside the call,
      // blocking afterwards would undo its unblock and leave the group non-interactable.
      UpdateInteractable(false);
      if (BaseRewardedVideoBtn* button = rewardedButton.get()) button->OnWatchRewardClicked();
    } else if (pager) {
      pager->Next();
    }
  }
}

void RewardedPagingSelector::OnPageChanged(int32_t index) {
  if (is_ready_) Select(index);
}

void RewardedPagingSelector::OnRewardedVideoCompleted(bool isSuccess) {
  UpdateInteractable(true);
  // Success only unblocks here; the move to the new option comes with the unlock's data update. A
  // failure selects the last open option again, even when it is already the selected one.
  if (!isSuccess) Select(last_unlocked_index_);
}

void RewardedPagingSelector::OnPlayerDataUpdate(const PlayerDataUpdateRequestEvent& e) {
  if (e.Key == PlayerDataKey()) Select(last_unlocked_index_);
}

// ---- RiskPagingSelector

std::string RiskPagingSelector::PlayerDataKey() const {
  return std::string(isDependent ? PlayerDataKeys::LastUnlockedRiskIndexByBoard : PlayerDataKeys::LastUnlockedRiskIndex);
}

void RiskPagingSelector::Start() {
  RewardedPagingSelector::Start();
  // Held apart from subscriptions_, which OnDisable empties and OnEnable refills without this
  // relay.
  index_changed_ = OnIndexChanged.Subscribe([](int32_t index) { Raise(RiskFactorChangedEvent(index)); });
}

}  // namespace tovak::game
