/*
 * Runs a popup that counts a reward up and pays it on the plain button, after a watched video, or
 * unasked when the popup hides, the application loses focus or it quits. These paths meet in
 * CollectReward, where is_reward_collected_ keeps a showing from paying its reward twice and
 * paid_early_ allows one top-up after a focus loss. OnAfterShow sets up the args and flags that
 * the other methods rely on until OnBeforeHide releases them. The entrance is a coroutine stopped
 * through cts_, and payment does not depend on how far it got.
 */
#include "game/mainmenu/reward_collect.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/async/awaitables.h"
#include "engine/core/game_object.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "game/account/account_view_model.h"
#include "game/account/inventory_events.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/text/localization_utils.h"
#include "game/foundation/text/number_utils.h"
#include "game/mainmenu/menu_args.h"
#include "game/mainmenu/reward_amounts.h"
#include "game/shell/startup/game_manager.h"

namespace tovak::game {
namespace {

constexpr const char* kWrongArgument = "Argument must be of type Args";

// An absent list reads as an empty one. The result can refer into `list`, so it must not outlive
// it.
const std::vector<ProductItem>& ItemsOf(const RewardCollect::Args::ItemList& list) {
  static const std::vector<ProductItem> kNone;
  return list ? *list : kNone;
}

// True for an absent or empty list as well, so a callback show without ad rewards passes the check
// in OnAfterShow.
bool OnlyGems(const RewardCollect::Args::ItemList& list) {
  const std::vector<ProductItem>& items = ItemsOf(list);
  return std::all_of(items.begin(), items.end(), [](const ProductItem& item) { return item.ProductType() == ProductType::Gem; });
}

void SetScale(const engine::Ref<engine::Transform>& transform, float scale) {
  if (transform) transform->SetLocalScale(engine::Vector3(scale, scale, scale));
}

void SetScale(const engine::Ref<engine::Button>& button, float scale) {
  if (button) button->transform()->SetLocalScale(engine::Vector3(scale, scale, scale));
}

engine::Tween ScaleOutBack(engine::Transform* transform, float scale, float seconds) {
  engine::Tween tween = engine::tween::ScaleTo(transform, scale, seconds);
  tween.SetEase(engine::Ease::OutBack).SetLink(transform->gameObject());
  return tween;
}

}  // namespace

// ---- lifecycle

void RewardCollect::Awake() {
  BaseMenu::Awake();
  if (collectButton) buttons_.Add(collectButton->onClick.Subscribe([this] { OnCollectButtonClick(false); }));
  if (adCollectButton) buttons_.Add(adCollectButton->onClick.Subscribe([this] { OnRewardedCollectButtonClick(); }));
  // NOTE: the root's quit and focus hooks save before this popup's own would run, so what is owed is
  // handed over through the root's announcements, ahead of its save.
  settlement_.Add(GameManager::SettlingBeforeQuitSave().Subscribe([this] {
    if (current_args_) EnsurePendingRewardCollected();
  }));
  settlement_.Add(GameManager::SettlingBeforeFocusLossSave().Subscribe([this] { SettleBeforeFocusLoss(); }));
}

// A disable stops only the animation here; payment is left to the hide and to the focus and quit
// hooks.
void RewardCollect::OnDisable() {
  CancelAnimation();
  BaseMenu::OnDisable();
}

// Without an application root (or when the root's settling has run) these pay what is still owed.
void RewardCollect::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus) SettleBeforeFocusLoss();
  BaseMenu::OnApplicationFocus(hasFocus);
}

void RewardCollect::OnApplicationQuit() {
  if (current_args_) EnsurePendingRewardCollected();
  BaseMenu::OnApplicationQuit();
}

void RewardCollect::OnAfterShow(const MenuParameter& param) {
  BaseMenu::OnAfterShow(param);
  std::shared_ptr<const Args> args = ArgsOf<Args>(param);
  if (!args) throw std::invalid_argument(kWrongArgument);
  // NOTE: the callback takes one gem amount, so a show that pays other products through it is refused
  // rather than paying them as gems or not at all.
  if (args->CollectReward() && (!OnlyGems(args->Rewards()) || !OnlyGems(args->AdRewards())))
    throw std::invalid_argument("A collect callback takes gems only");
  current_args_ = std::move(args);
  // The flags of an earlier showing must not carry over: a stale is_reward_collected_ would leave
  // the new reward unpaid.
  is_reward_collected_ = false;
  paid_early_.reset();
  if (rewardedVideoComp) {
    // Subscribed per showing and cleared in OnBeforeHide; otherwise the subscriptions would add up
    // from one showing to the next.
    video_.Add(rewardedVideoComp->VideoCompleted.Subscribe({this, &RewardCollect::OnRewardedVideoCompleted}));
    video_.Add(rewardedVideoComp->VideoFailed.Subscribe({this, &RewardCollect::OnRewardedVideoFailed}));
  }
  SetButtonsInteractable(true);
  auto animation = AnimateAsync();
  animation.ForgetOwnedBy(OwnedTasks());
}

void RewardCollect::OnBeforeHide() {
  // Has to come before the reset below, because CollectReward does nothing once current_args_ is
  // empty.
  EnsurePendingRewardCollected();
  BaseMenu::OnBeforeHide();
  current_args_.reset();
  paid_early_.reset();
  video_.Clear();
}

// ---- the buttons

void RewardCollect::OnCollectButtonClick(bool isRewarded) {
  // Collected before leaving: the hide pays the plain reward if nothing has been collected yet, so
  // a watched video must be counted first.
  CollectReward(isRewarded);
  SetButtonsInteractable(true);
  ReturnPreviousMenu();
}

void RewardCollect::OnRewardedCollectButtonClick() {
  if (rewardedVideoComp) rewardedVideoComp->OnWatchRewardClicked();
  SetButtonsInteractable(false);
}

void RewardCollect::OnRewardedVideoCompleted(const RewardedVideoShowCompleteArgs& result) {
  // Only a successful video of this popup's own place counts, so one watched for another offer
  // does not pay the ad reward here.
  if (!result.IsSuccess() || !rewardedVideoComp || result.Place() != rewardedVideoComp->PlaceName()) return;
  OnCollectButtonClick(true);
}

void RewardCollect::OnRewardedVideoFailed(const RewardedVideoShowCompleteArgs& /*result*/) { SetButtonsInteractable(true); }

void RewardCollect::SetButtonsInteractable(bool interactable) {
  if (collectButton) collectButton->interactable = interactable;
  if (adCollectButton) adCollectButton->interactable = interactable;
}

void RewardCollect::SetRewardText(int64_t amount) {
  if (rewardText) rewardText->text = std::string(Gem) + " " + std::to_string(amount);
}

// ---- payment

void RewardCollect::CollectReward(bool isRewarded) {
  if (!current_args_) return;
  const Args& args = *current_args_;
  if (is_reward_collected_) {
    // A video watched after a focus loss paid the plain reward: the rest of the ad reward, once.
    if (!isRewarded || !paid_early_) return;
    // With an ad reward of 300 gems and 100 paid at the focus loss, 200 are left. Clearing
    // paid_early_ before paying makes a further completion return at the check above.
    const std::vector<ProductItem> rest = ItemsLeftToPay(ItemsOf(args.AdRewards()), *paid_early_);
    paid_early_.reset();
    if (!rest.empty() && !args.IsPaid()) Pay(rest);
    return;
  }
  // Set before Pay, so a callback or event handler that leads back here finds the reward
  // collected. A show with IsPaid counts as collected too, without a payment.
  is_reward_collected_ = true;
  if (!args.IsPaid()) Pay(ItemsOf(isRewarded ? args.AdRewards() : args.Rewards()));
}

void RewardCollect::Pay(const std::vector<ProductItem>& items) {
  const Args& args = *current_args_;
  // The callback gets one number, the gem sum; OnAfterShow has refused lists with other products.
  // Without a callback the event carries the sums per type, or one Gem of 0 for an empty list.
  if (args.CollectReward()) args.CollectReward()(SumOfType(items, ProductType::Gem));
  else Raise(GemPurchasedEvent(PaidItems(items), args.Place()));
  // Saved now, so the frame that paid it commits it.
  if (AccountViewModel* account = Account()) account->SaveData(true);
}

// Reached from the root's announcement and from this object's own focus hook; whichever comes
// second finds the reward collected and returns. The plain list is remembered only when there is
// an ad reward, so that a video finishing later pays just the difference.
void RewardCollect::SettleBeforeFocusLoss() {
  if (!current_args_ || is_reward_collected_) return;
  CollectReward(false);
  if (current_args_->AdRewards()) paid_early_ = ItemsOf(current_args_->Rewards());
}

void RewardCollect::EnsurePendingRewardCollected() {
  CancelAnimation();
  CollectReward(false);
}

// ---- the entrance

void RewardCollect::CancelAnimation() {
  if (!cts_) return;
  cts_->Cancel();
  cts_.reset();
}

engine::Task<void> RewardCollect::AnimateAsync() {
  // The args are read only before the first co_await, and what is needed later is copied into
  // locals: a hide can release current_args_ while the coroutine is suspended.
  const Args& args = *current_args_;
  const int64_t rewardSum = SumOfType(ItemsOf(args.Rewards()), ProductType::Gem);
  const int64_t adSum = SumOfType(ItemsOf(args.AdRewards()), ProductType::Gem);
  const bool hasAdRewards = args.AdRewards().has_value();
  const std::string plain = LocalizationUtils::GetLocalizedString(kCollectPlainKey);

  CancelAnimation();
  cts_.emplace(engine::CancellationTokenSource::CreateLinkedTokenSource({DestroyToken()}));
  const engine::CancellationToken token = cts_->Token();

  // Tweens still running from an earlier entrance would go on changing the scales that are set to
  // 0 below.
  if (headerTransform) engine::tween::Kill(headerTransform.get());
  if (rewardTransform) engine::tween::Kill(rewardTransform.get());
  SetRewardText(0);
  if (collectButtonText) collectButtonText->text = plain + " " + Gem + NumberUtils::ToAbbreviatedValue(rewardSum);
  if (adCollectButtonText) adCollectButtonText->text = plain + " " + Gem + NumberUtils::ToAbbreviatedValue(adSum);
  SetScale(adCollectButton, 0);
  SetScale(collectButton, 0);
  SetScale(rewardTransform, 0);
  SetScale(headerTransform, 0);

  try {
    if (headerTransform) ScaleOutBack(headerTransform.get(), 1, 0.5f);
    if (rewardTransform) ScaleOutBack(rewardTransform.get(), 1.15f, 1);

    // The count runs on the tween's progress; the amount is worked out from it in whole numbers, so the
    // text is exact at every step and ends on the sum itself.
    count_progress_ = 0;
    // Runs from 0 to 1 over one second, as long as the reward's growth to 1.15; for 500 gems,
    // progress 0.5 shows 250.
    engine::Tween count = engine::tween::To([this] { return count_progress_; },
                                            [this, rewardSum](double value) {
                                              count_progress_ = value;
                                              SetRewardText(CountedUpAmount(rewardSum, value));
                                            },
                                            1.0, 1);
    count.SetLink(gameObject());
    auto counted = count.Await(token);
    co_await counted;

    if (rewardTransform) ScaleOutBack(rewardTransform.get(), 1, 0.2f);
    // Without an ad reward the plain button appears right after the count. With one, the ad button
    // comes first and the plain one follows 1000 ms later.
    if (!hasAdRewards) {
      if (collectButton) ScaleOutBack(collectButton->transform(), 1, 0.5f);
      co_return;
    }
    if (adCollectButton) ScaleOutBack(adCollectButton->transform(), 1, 0.5f);
    auto wait = engine::Delay(1000, engine::DelayType::DeltaTime, token);
    co_await wait;
    if (collectButton) ScaleOutBack(collectButton->transform(), 1, 0.5f);
  } catch (const engine::OperationCanceled&) {
    // hidden, quitting or destroyed: only the visuals stop
  }
}

}  // namespace tovak::game
