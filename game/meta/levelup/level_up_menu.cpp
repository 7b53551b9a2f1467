/*
 * Shows the levels gained since the last payout, counts their rewards up and pays them once,
 * whether the player collects, watches a video or just leaves. After the in-animation FindRewards
 * copies the due rows into pending_rewards_, and PlayCountUp turns them into a timed sequence that
 * frees the buttons at its end. PayPendingRewards empties that list, so a later call finds nothing
 * to pay. A collect pays at once and schedules the return through return_cts_, which a direct
 * return, hiding, disabling or destruction cancels.
 */
#include "game/meta/levelup/level_up_menu.h"

#include <algorithm>
#include <string>

#include "engine/async/awaitables.h"
#include "engine/core/debug.h"
#include "engine/tween/punch_shake.h"
#include "engine/tween/tweens.h"
#include "game/account/account_view_model.h"
#include "game/account/inventory_events.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/events/events.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/text/format.h"
#include "game/mainmenu/reward_amounts.h"
#include "game/shell/widgets/feedback_manager.h"
#include "game/shell/config/game_configs.h"
#include "game/shell/menus/menu_manager.h"

namespace tovak::game {
namespace {

constexpr float kPunch = 0.1f;

std::string GemAmount(int64_t amount) { return std::string(LevelUp::Gem) + " " + std::to_string(amount); }

// A layout may leave a field unset; the helpers here then do nothing.
void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (text) text->text = std::move(value);
}

void SetShown(const engine::Ref<engine::Button>& button, bool shown, bool interactable) {
  if (!button) return;
  button->gameObject()->SetActive(shown);
  button->interactable = interactable;
}

// A level row without a reward carries none (the JSON leaves it at 0 gems).
bool HasReward(const UserLevelModel& row) { return row.Reward.Value() > 0; }

// The punch lasts one step of the count-up, so it ends as the next level's begins.
engine::Tween PunchText(const engine::Ref<engine::Text>& text) {
  if (!text) return {};
  return engine::tween::PunchScale(text->transform(), engine::Vector3(kPunch, kPunch, kPunch), LevelUp::kStepSeconds, 10, 1);
}

}  // namespace

// ---- lifecycle

void LevelUp::Awake() {
  BaseMenu::Awake();
  // The rewarded button gets no click handler here: its payout comes from the video's completion,
  // subscribed in OnAfterShow.
  if (regularButton) buttons_.Add(regularButton->onClick.Subscribe([this] { OnCollectButtonClick(false); }));
  if (noRewardButton) buttons_.Add(noRewardButton->onClick.Subscribe([this] { ReturnPreviousMenu(); }));
  if (skipOverlay) buttons_.Add(skipOverlay->onClick.Subscribe([this] { OnSkipButtonClick(); }));
}

void LevelUp::OnDisable() {
  // Both would otherwise go on after the menu is gone, and a late return could close the menu
  // opened next.
  CancelCountUp();
  CancelScheduledReturn();
  BaseMenu::OnDisable();
}

void LevelUp::OnDestroy() {
  CancelCountUp();
  CancelScheduledReturn();
  BaseMenu::OnDestroy();
}

void LevelUp::OnAfterShow(const MenuParameter& param) {
  BaseMenu::OnAfterShow(param);
  CancelScheduledReturn();
  if (adComp) ad_completed_ = adComp->VideoCompleted.Subscribe({this, &LevelUp::OnAdComplete});
  // Blanks what the last opening left, so no old totals show during the in-animation.
  SetText(levelText, "");
  SetText(regularRewardAmount, GemAmount(0));
  SetText(rewardedRewardAmount, GemAmount(0));
  SetText(adMultiplierText, "");
  SetButtons(false, false, false, false);
  if (skipOverlay) skipOverlay->gameObject()->SetActive(false);
}

void LevelUp::OnAfterInAnimation(const MenuParameter& param) {
  BaseMenu::OnAfterInAnimation(param);
  FindRewards();
}

void LevelUp::OnBeforeHide() {
  // From here on a finished video no longer reaches the payout.
  ad_completed_.Reset();
  CancelScheduledReturn();
  BaseMenu::OnBeforeHide();
}

// ---- the rows to pay

void LevelUp::FindRewards() {
  // Example: level 5 with 2 pending gives start 3 and first 2, so rows 2 and 3 are due. Level 2
  // with 1 pending gives start 1 and row 0.
  pending_rewards_.clear();
  AccountViewModel* account = Account();
  GameConfigs* configs = Configs();
  const std::vector<UserLevelModel>* rows = configs && configs->Levels() ? configs->Levels().get() : nullptr;
  const int32_t pending = account ? account->PendingLevelUpCount() : 0;
  if (pending <= 0 || !rows) return ShowDefaultPanel();
  const int32_t start = account->Level() - pending;  // the level before the pending level-ups
  // Row 0 belongs to the step from level 1 to 2, hence the minus one; a start below 1 is held at
  // row 0.
  const int64_t first = std::max<int64_t>(int64_t{start} - 1, 0);
  const int64_t rowCount = static_cast<int64_t>(rows->size());
  if (first >= rowCount) return ShowDefaultPanel();
  // Levels past the end of the table have no row. With 4 rows, level 6 and 3 pending, first is 2
  // and only 2 rows are left, so the count-up ends at 5.
  const int64_t count = std::min<int64_t>(pending, rowCount - first);
  if (count <= 0) return ShowDefaultPanel();
  // Copies the rows, so the payout does not depend on the config table staying as it is.
  pending_rewards_.assign(rows->begin() + first, rows->begin() + first + count);

  SetText(levelText, std::to_string(start));
  SetText(adMultiplierText, std::to_string(pending_rewards_.front().AdMultiplier));
  // One row with a multiplier is enough to offer the video.
  const bool anyMultiplier = std::any_of(pending_rewards_.begin(), pending_rewards_.end(),
                                         [](const UserLevelModel& row) { return row.AdMultiplier > 0; });
  // The buttons show now but stay locked until the sequence completes.
  SetButtons(true, anyMultiplier, false, false);
  PlayCountUp(start);
}

void LevelUp::ShowDefaultPanel() {
  SetText(levelText, Account() ? std::to_string(Account()->Level()) : "");
  SetText(adMultiplierText, "");
  // No count-up runs here to unlock the button, so it is usable at once.
  SetButtons(false, false, true, true);
}

// ---- the count-up

void LevelUp::PlayCountUp(int32_t startLevel) {
  // Two sequences at once would write to the same texts.
  CancelCountUp();
  sequence_ = engine::tween::NewSequence();
  sequence_.SetLink(gameObject());
  if (skipOverlay) skipOverlay->gameObject()->SetActive(true);

  // The sums each step shows are worked out here; the step's callback only writes them, so completing the
  // sequence at once fires every callback in order and ends on the totals.
  std::vector<ProductItem> plain;
  std::vector<ProductItem> rewarded;
  int64_t multiplier = 0;
  // The callbacks run later, so each one checks this reference before touching the menu.
  const engine::Ref<LevelUp> self(this);
  for (size_t i = 0; i < pending_rewards_.size(); ++i) {
    const UserLevelModel& row = pending_rewards_[i];
    const float at = kStepSeconds * static_cast<float>(i);
    // The first step already shows the level after the start: from 3, the steps show 4 and 5.
    const int64_t level = int64_t{startLevel} + static_cast<int64_t>(i) + 1;
    sequence_.Insert(at, PunchText(levelText));
    sequence_.InsertCallback(at, [self, level] {
      if (!self) return;
      SetText(self->levelText, std::to_string(level));
      if (IFeedbackProvider* feedback = nullptr; ServiceManager::TryGet(feedback)) feedback->Feed(Feedback::ButtonClickLight);
    });
    if (HasReward(row)) {
      plain.emplace_back(ProductType::Gem, row.Reward.Value());
      // The callback captures the sum as of this step. Rows of 100 and 200 gems with multipliers 2
      // and 3 show 100 then 300 plain, 200 then 800 rewarded, and x2 then x5.
      const int64_t sum = SumOfType(plain, ProductType::Gem);
      sequence_.Insert(at, PunchText(regularRewardAmount));
      sequence_.InsertCallback(at, [self, sum] {
        if (self) SetText(self->regularRewardAmount, GemAmount(sum));
      });
    }
    if (row.AdMultiplier > 0) {
      // A row with a multiplier but no reward raises the multiplier shown and leaves the sum
      // alone.
      if (HasReward(row)) rewarded.emplace_back(ProductType::Gem, row.AdReward().Value());
      multiplier += row.AdMultiplier;
      const int64_t sum = SumOfType(rewarded, ProductType::Gem);
      sequence_.Insert(at, PunchText(rewardedRewardAmount));
      sequence_.InsertCallback(at, [self, sum, multiplier] {
        if (!self) return;
        SetText(self->rewardedRewardAmount, GemAmount(sum));
        SetText(self->adMultiplierText, Format("x{0}", {multiplier}));
      });
    }
  }
  sequence_.OnComplete([self] {
    if (!self) return;
    if (self->skipOverlay) self->skipOverlay->gameObject()->SetActive(false);
    // Touches only the lock, so buttons hidden by FindRewards stay hidden.
    self->SetButtonsInteractable(true);
  });
}

void LevelUp::OnSkipButtonClick() {
  // Completes with callbacks, so the totals, the catcher and the buttons end up as after a full
  // run.
  if (IsCountingUp()) sequence_.Complete(true);
}

void LevelUp::CancelCountUp() {
  sequence_.Kill();
  sequence_ = {};
}

// ---- collecting

bool LevelUp::PayPendingRewards(bool isRewarded) {
  // Raised even with no rows to pay, which is how the no-reward button clears the count. It also
  // clears levels that had no row in the table.
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::PendingLevelUpCount), 0));
  std::vector<ProductItem> items;
  for (const UserLevelModel& row : pending_rewards_)
    if (HasReward(row)) items.push_back(isRewarded ? row.AdReward() : row.Reward);
  pending_rewards_.clear();
  // Rows of one type become a single payment: 100 and 200 gems raise one event for 300.
  const std::vector<ProductItem> sums = SumByProductType(items);
  for (const ProductItem& sum : sums) {
    if (sum.ProductType() == ProductType::Gem) {
      Raise(GemPurchasedEvent({ProductItem(ProductType::Gem, sum.Value())}, EconomyPlace::LevelUp));
    } else {
      engine::Debug::LogError(Format("Product type {0} is not supported in level up rewards.", {ProductTypeName(sum.ProductType())}));
    }
  }
  return !sums.empty();
}

void LevelUp::OnCollectButtonClick(bool isRewarded) {
  PayPendingRewards(isRewarded);
  // NOTE: the menu leaves even when the rows carried nothing to pay, so the button never stops working.
  SetButtonsInteractable(false);
  // Stops an earlier scheduled return before its source is replaced below; two returns could close
  // two menus.
  CancelScheduledReturn();
  // Linked to the destroy token, so the wait ends with the menu as well.
  return_cts_.emplace(engine::CancellationTokenSource::CreateLinkedTokenSource({DestroyToken()}));
  auto scheduled = ReturnAfterDelay(return_cts_->Token());
  scheduled.ForgetOwnedBy(OwnedTasks());
}

engine::Task<void> LevelUp::ReturnAfterDelay(engine::CancellationToken token) {
  try {
    auto wait = engine::Delay(kReturnDelayMs, engine::DelayType::DeltaTime, token);
    co_await wait;
  } catch (const engine::OperationCanceled&) {
    co_return;  // returned directly, hidden or destroyed meanwhile
  }
  // The wait is over by now, so the cancel inside this call has nothing left to interrupt.
  ReturnPreviousMenu();
}

void LevelUp::CancelScheduledReturn() {
  if (!return_cts_) return;
  return_cts_->Cancel();
  return_cts_.reset();
}

void LevelUp::ReturnPreviousMenu() {
  // The direct return is the one: a return still scheduled by a collect would take the next menu away.
  CancelScheduledReturn();
  // Stops a second tap while the first return runs, and a call made when another menu is current.
  if (!IsShowing() || !IsCurrentMenu()) return;
  // Leaving without a collect pays the plain sum; after a collect the list is empty and no gems
  // are raised.
  PayPendingRewards(false);
  BaseMenu::ReturnPreviousMenu();
}

bool LevelUp::IsCurrentMenu() const {
  IMenuService* service = nullptr;
  // Without a menu service the answer is false, and ReturnPreviousMenu then neither pays nor
  // leaves.
  return ServiceManager::TryGet(service) && service->CurrentMenu() == GetMenuType();
}

void LevelUp::OnAdComplete(const RewardedVideoShowCompleteArgs& result) {
  // Only a successful video shown for this menu's own place earns the rewarded sum.
  if (!result.IsSuccess() || !adComp || result.Place() != adComp->PlaceName()) return;
  OnCollectButtonClick(true);
}

// ---- the buttons

void LevelUp::SetButtons(bool regular, bool rewarded, bool noReward, bool interactable) {
  SetShown(regularButton, regular, interactable);
  SetShown(rewardedButton, rewarded, interactable);
  SetShown(noRewardButton, noReward, interactable);
}

void LevelUp::SetButtonsInteractable(bool interactable) {
  if (regularButton) regularButton->interactable = interactable;
  if (rewardedButton) rewardedButton->interactable = interactable;
  if (noRewardButton) noRewardButton->interactable = interactable;
}

}  // namespace tovak::game
