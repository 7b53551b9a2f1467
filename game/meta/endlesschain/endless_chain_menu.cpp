/*
 * Runs the endless chain popup: it shows the next steps on a path, settles claims and keeps
 * purchases until the store answers. Each showing starts SetupAsync, which reads the stored usage,
 * chooses the segment, fills the path from the pools and unlocks the front item. A claim message
 * reaches OnItemClaimed, which stores the progress, pays the step and starts Slide to move the
 * path on by one. The showing's animations share the token of cts_, cancelled when the menu hides,
 * while the store subscription lives as long as the menu. Progress is read from the account each
 * time and changed through update messages.
 */
#include "game/meta/endlesschain/endless_chain_menu.h"

#include <algorithm>
#include <utility>

#include "engine/async/awaitables.h"
#include "engine/core/debug.h"
#include "engine/prefs/prefs.h"
#include "game/account/account_view_model.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/events/events.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/text/checked_math.h"
#include "game/foundation/text/date_utils.h"
#include "game/mainmenu/reward_amounts.h"
#include "game/mainmenu/reward_collect.h"
#include "game/shell/config/game_configs.h"
#include "game/shell/menus/menu_manager.h"

namespace tovak::game {
namespace {

// Milliseconds, the unit of ActivatedAt, DurationMs and IntervalMs that it is compared with.
int64_t Now() { return DateUtils::CurrentUTCTimeToMillisecond(); }

// Sends the usage as an update request; Usage() reads progress back from the account, so the menu
// keeps no second copy to go stale.
void StoreUsage(const EndlessChainUsage& usage) {
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::EndlessChainUsage), nlohmann::json(usage)));
}

// A null record clears the stored purchase.
void StorePendingPurchase(nlohmann::json record) {
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::EndlessChainPendingPurchase), std::move(record)));
}

}  // namespace

// ---- lifecycle

void EndlessChainMenu::Awake() {
  BaseMenu::Awake();
  // Created without a duration; TryStartTimer gives it the remaining time.
  countdown_timer_ = std::make_unique<Timer>(0, 0, [this](Timer& timer) { OnTimeElapsed(timer); },
                                             [this](Timer& timer) { OnTimeOver(timer); });
  engine::Transform* parent = container ? static_cast<engine::Transform*>(container.get()) : transform();
  if (itemTemplate) item_pool_ = ObjectPool<EndlessChainItemView>(itemTemplate, parent, 0, kPoolSize, true);
  if (arrowTemplate) arrow_pool_ = ObjectPool<engine::RectTransform>(arrowTemplate, parent, 0, kPoolSize, true);
  engine::GameObject* carrier = engine::GameObject::Create("ClaimCarrier", gameObject());
  carrier->SetActive(false);
  claim_carrier_ = carrier->AddComponent<EndlessChainItem>();
  // Done here and not at each showing, so a purchase that completes while the menu is hidden is
  // still handled.
  SubscribeToStore();
}

void EndlessChainMenu::OnDestroy() {
  // Cancelled before it is dropped: destroying the source alone would not tell the running tasks
  // to stop.
  if (cts_) cts_->Cancel();
  cts_.reset();
  // The timer's callbacks hold this menu, so it goes before the base class is torn down.
  countdown_timer_.reset();
  BaseMenu::OnDestroy();
}

void EndlessChainMenu::OnAfterShow(const MenuParameter& param) {
  BaseMenu::OnAfterShow(param);
  claim_subscription_ = Subscribe<EndlessChainItemClaimEvent>(&EndlessChainMenu::OnItemClaimed);
  // Stops the tasks of an earlier showing, which would otherwise go on changing the path that the
  // new set-up builds.
  if (cts_) cts_->Cancel();
  // Linked to the destroy token, so either hiding or destroying the menu ends the showing's tasks.
  cts_.emplace(engine::CancellationTokenSource::CreateLinkedTokenSource({DestroyToken()}));
  auto setup = SetupAsync(cts_->Token());
  setup.ForgetOwnedBy(OwnedTasks());
}

void EndlessChainMenu::OnBeforeHide() {
  BaseMenu::OnBeforeHide();
  // From here until the next showing, claim messages no longer reach OnItemClaimed.
  claim_subscription_.Reset();
  if (countdown_timer_ && countdown_timer_->IsRunning()) countdown_timer_->Stop();
  if (cts_) cts_->Cancel();
  cts_.reset();
}

// Keeps a live token, so tasks already running stay tied to the same source; a new source is made
// only when there is none or it was cancelled.
engine::CancellationToken EndlessChainMenu::RenewTokenIfNeeded() {
  if (!cts_ || cts_->IsCancellationRequested())
    cts_.emplace(engine::CancellationTokenSource::CreateLinkedTokenSource({DestroyToken()}));
  return cts_->Token();
}

// ---- model and progress

const EndlessChainModel* EndlessChainMenu::Model() const {
  // The configuration owns this model, and a reload may replace it. Do not keep the pointer across
  // a wait; the path works on the copy in model_.
  const GameConfigs* configs = Configs();
  return configs ? configs->EndlessChainModel().get() : nullptr;
}

// Without an account this is a default usage, so callers need no null test.
EndlessChainUsage EndlessChainMenu::Usage() const {
  const AccountViewModel* account = Account();
  return account ? account->EndlessChainUsage() : EndlessChainUsage();
}

// ---- a showing

engine::Task<void> EndlessChainMenu::SetupAsync(engine::CancellationToken token) {
  if (!EndlessChainModel::IsActive(Model())) {
    states.SetState(UIStates::Retry);
    co_return;
  }
  states.SetState(UIStates::Ready);
  // Must come before the usage is read for the path, or an expired chain would be shown with its
  // old progress.
  CheckReset();
  // The progress this path is built from. OnPurchaseComplete compares it with the stored one to
  // see whether a step was claimed behind the path's back.
  path_claims_ = Usage().LastClaimedStepIndex;
  // Item positions have to exist before CreateInitialItems counts the slots.
  TryUpdateSegment();
  // Takes back the elements of an earlier showing before the lists that refer to them are emptied.
  item_pool_.ResetPool();
  arrow_pool_.ResetPool();
  active_items_.clear();
  active_arrows_.clear();
  TryStartTimer();
  auto items = CreateInitialItems(token);
  co_await items;
  auto pause = engine::Delay(100, engine::DelayType::DeltaTime, token);
  co_await pause;
  auto arrows = CreateInitialArrows(token);
  co_await arrows;
  // Last, so that nothing can be claimed while the path is still being filled.
  TryUnlockFirstItem(token);
}

void EndlessChainMenu::CheckReset() {
  const EndlessChainModel* model = Model();
  const EndlessChainUsage usage = Usage();
  // An activation time below 1 means the chain was never started, so there is nothing to reset.
  if (!model || usage.ActivatedAt < 1) return;
  // NOTE: saturating: remote durations far off must keep the chain as it is, never wrap into a reset.
  if (Now() < SaturatingAdd(SaturatingAdd(usage.ActivatedAt, model->DurationMs), model->IntervalMs)) return;
  // Reached once the duration and the interval after it have both passed. Activated at 1000 with a
  // duration of 5000 and an interval of 2000, the chain is kept until 8000 and then starts over
  // with a default usage.
  StoreUsage(EndlessChainUsage());
}

void EndlessChainMenu::TryUpdateSegment() {
  // Configs() must not be null here; SetupAsync calls this after it has checked the model.
  const std::shared_ptr<const EndlessChainModel>& source = Configs()->EndlessChainModel();
  if (source != model_source_ || !model_) {
    // A newly loaded model starts without a segment, as it does in the configuration.
    model_source_ = source;
    // A private copy, because choosing a segment is done on a model that can change while the
    // configuration's is const and shared.
    model_ = std::make_unique<EndlessChainModel>(*source);
    // Cleared together with the old copy, so that no segment or position of the former model is
    // used with the new one.
    current_segment_ = nullptr;
    item_positions_.clear();
    arrow_positions_.clear();
  }
  const AccountViewModel* account = Account();
  const auto [changed, segment] = model_->GetCurrentSegment(account ? account->SoftCurrencyBalance() : 0);
  current_segment_ = segment;
  // The positions depend on the model and the container, so an unchanged segment keeps those it
  // has.
  if (changed) RecalculatePositions();
}

void EndlessChainMenu::TryStartTimer() {
  const EndlessChainUsage usage = Usage();
  if (countdownContainer) countdownContainer->SetActive(usage.ActivatedAt > 0);
  const EndlessChainModel* model = Model();
  if (!model || !countdown_timer_) return;
  // Activated at 1000 with a duration of 5000, the chain has 1500 left at 4500. For a chain not
  // started yet ActivatedAt adds nothing, so an ordinary duration lies far below the current time
  // and no timer starts.
  const int64_t remaining = SaturatingSubtract(SaturatingAdd(usage.ActivatedAt, model->DurationMs), Now());
  if (remaining <= 0) return;
  if (countdown_timer_->IsRunning()) countdown_timer_->Stop();
  countdown_timer_->StartCountdown(remaining);
}

EndlessChainItemView* EndlessChainMenu::TakeItem() {
  EndlessChainItemView* item = item_pool_.GetObject();
  // Set on each taking, so a newly made pool item reports its purchases just as a reused one does.
  if (item) item->purchaseStarting = [this](EndlessChainItemView& starting) { KeepPendingPurchase(starting); };
  return item;
}

engine::Task<void> EndlessChainMenu::CreateInitialItems(engine::CancellationToken token) {
  active_items_.clear();
  const EndlessChainSegmentModel* segment = current_segment_;
  const EndlessChainModel* model = model_.get();
  if (!segment || segment->Steps.empty() || !model) co_return;
  // CalculateItemPositions uses the same minimum, so there is a slot for each item.
  const int32_t n = std::min(model->ShownItemCount, kPoolSize);
  // Widened before adding 1, so the largest stored index cannot overflow.
  const int64_t first = static_cast<int64_t>(Usage().LastClaimedStepIndex) + 1;
  const auto c = static_cast<int64_t>(segment->Steps.size());
  const auto slots = static_cast<int32_t>(item_positions_.size());
  for (int32_t i = 0; i < n; ++i) {
    token.ThrowIfCancellationRequested();
    // Wraps around the segment and stays non-negative even for a negative index. With 6 steps and
    // 7 as the last claimed index, first is 8 and the items show steps 2, 3, 4 and so on.
    const auto k = static_cast<int32_t>((((first + i) % c) + c) % c);
    EndlessChainItemView* item = TakeItem();
    if (!item) continue;
    // All items start locked; TryUnlockFirstItem opens the front one at the end of the set-up.
    item->Setup(segment->Steps[static_cast<size_t>(k)], k, static_cast<int32_t>(c), true);
    // Items enter at slot 0, and the first travels to the last slot. With 5 slots, items 0, 1 and
    // 2 go to slots 4, 3 and 2, so the next step to claim is the farthest along the path.
    auto move = item->MoveAlong(CreatePathToPosition(0, slots - 1 - i), token);
    // Not awaited, so several items travel at once.
    move.ForgetOwnedBy(item->OwnedTasks());
    active_items_.emplace_back(item);
    if (i == 0) continue;
    // The wait grows with the item: none after item 0, 70 ms after item 1, 140 ms after item 2. A
    // cancelled token ends the whole filling here.
    auto stagger = engine::Delay(i * 70, engine::DelayType::DeltaTime, token);
    co_await stagger;
  }
}

void EndlessChainMenu::TryUnlockFirstItem(const engine::CancellationToken& token) {
  if (token.IsCancellationRequested() || active_items_.empty()) return;
  // A started chain without a running countdown has run out of time, so its front item stays
  // locked. A chain not started yet may be unlocked, because its first claim is still to come.
  if (!IsCountdownRunning() && Usage().ActivatedAt > 0) return;
  if (EndlessChainItemView* first = active_items_.front().get()) first->ConfigureLockState(false);
}

// ---- claims

void EndlessChainMenu::OnItemClaimed(const EndlessChainItemClaimEvent& e) {
  // The carrier's claims are settled where they are raised.
  if (!e.Item || e.Item == claim_carrier_.get()) return;
  auto* item = dynamic_cast<EndlessChainItemView*>(e.Item);
  if (!item) return;
  // A copy, since the messages raised below may lead to the item being set up for another step.
  const EndlessChainStepModel step = item->Step;
  // Slide gives up without a token source, so a live one is made sure of first.
  RenewTokenIfNeeded();
  // NOTE: the step is marked used and paid in one save, so a kill before its popup loses nothing; a
  // purchased step was settled with its purchase's grant already.
  if (!showing_purchased_claim_) {
    // Comes before the payment, whose forced save then covers the progress and the rewards
    // together.
    UpdateUsage();
    PayClaimedStep(step);
  }
  // The path is about to move on by this claim, so a later purchase must be compared with the new
  // progress.
  path_claims_ = Usage().LastClaimedStepIndex;
  // The claim may have set the activation time, so the countdown is tried again from the stored
  // usage.
  if (IsShowing() && !IsCountdownRunning()) TryStartTimer();
  auto slide = Slide(engine::Ref<EndlessChainItemView>(item));
  slide.ForgetOwnedBy(OwnedTasks());
}

void EndlessChainMenu::UpdateUsage() {
  StoreUsage(UsageAfterClaim(Usage(), Now()));
}

void EndlessChainMenu::PayClaimedStep(const EndlessChainStepModel& step) {
  if (!step.Rewards.empty()) Raise(GemPurchasedEvent(PaidItems(step.Rewards), EconomyPlace::EndlessChain));
  // Saves even for a step without rewards, as its progress has to be kept too.
  if (AccountViewModel* account = Account()) account->SaveData(true);
}

engine::Task<void> EndlessChainMenu::Slide(engine::Ref<EndlessChainItemView> claimedItem) {
  // Looked up before the wait as well, so an item that is not on this path costs no delay and
  // moves nothing.
  auto found = std::find(active_items_.begin(), active_items_.end(), claimedItem);
  if (found == active_items_.end() || !cts_) co_return;
  const engine::CancellationToken token = cts_->Token();
  // Gives the claimed item time for most of its 1.6 s fly-off before the others move up.
  auto wait = engine::Delay(1500, engine::DelayType::DeltaTime, token);
  co_await wait;

  // The list may have changed during the wait, which makes the earlier iterator unusable.
  found = std::find(active_items_.begin(), active_items_.end(), claimedItem);
  if (found == active_items_.end()) co_return;
  const auto idx = static_cast<size_t>(found - active_items_.begin());
  // The items behind the claimed one, copied before the erase below makes the iterator invalid.
  std::vector<engine::Ref<EndlessChainItemView>> sliding(found + 1, active_items_.end());
  const int32_t claimedIndex = claimedItem ? claimedItem->Index : -1;
  active_items_.erase(found);
  // NOTE: a path of one step has no arrow to kick it forward; the rest of the slide still runs.
  engine::Ref<engine::RectTransform> arrow;
  if (idx < active_arrows_.size()) {
    // Item and arrow are removed at the same index, so the remaining arrows keep matching the
    // items they belong to.
    arrow = active_arrows_[idx];
    active_arrows_.erase(active_arrows_.begin() + static_cast<std::ptrdiff_t>(idx));
  }
  if (arrow) {
    auto kick = AnimateClaimedArrow(arrow, sliding, token);
    co_await kick;
    auto removal = RemoveClaimedArrow(arrow, token);
    co_await removal;
  }
  auto move = MoveRemainingElements(sliding, token);
  co_await move;
  // The new step follows the last one still on the path, or the claimed one if the path is now
  // empty.
  const int32_t lastIndex = active_items_.empty() || !active_items_.back() ? claimedIndex : active_items_.back()->Index;
  auto addition = AddNewItemAndArrow(token, lastIndex);
  co_await addition;
  TryUnlockFirstItem(token);
}

engine::Task<void> EndlessChainMenu::AddNewItemAndArrow(engine::CancellationToken token, int32_t lastIndex) {
  const EndlessChainSegmentModel* segment = current_segment_;
  if (!segment || segment->Steps.empty() || lastIndex < 0) co_return;
  const auto c = static_cast<int32_t>(segment->Steps.size());
  // After the segment's last step the chain begins again: with 5 steps, index 4 is followed by 0.
  const int32_t k = (lastIndex + 1) % c;
  if (token.IsCancellationRequested()) co_return;
  EndlessChainItemView* item = TakeItem();
  if (!item) co_return;
  // Listed before the move, so the item already counts as part of the path while it appears.
  active_items_.emplace_back(item);
  item->Setup(segment->Steps[static_cast<size_t>(k)], k, c, true);
  // A path of one point places the item on the entry slot and holds it there for 0.1 s.
  std::vector<engine::Vector2> start;
  if (!item_positions_.empty()) start.push_back(item_positions_.front());
  auto move = item->MoveAlong(std::move(start), token);
  co_await move;
  // MoveAlong returns normally when it is cancelled, so the token has to be read again before an
  // arrow is added.
  if (token.IsCancellationRequested() || arrow_positions_.empty()) co_return;
  engine::RectTransform* arrow = TakeArrowAt(arrow_positions_.front());
  if (!arrow) co_return;
  auto entry = AnimateArrowEntry(engine::Ref<engine::RectTransform>(arrow), arrow_positions_.front(), token);
  co_await entry;
}

// ---- the countdown

void EndlessChainMenu::OnTimeElapsed(Timer& timer) {
  if (countdownText) countdownText->text = timer.ToStringHHDDMM();
}

void EndlessChainMenu::OnTimeOver(Timer& /*timer*/) {
  if (active_items_.empty()) return;
  // The front item is the one that can be claimed, so locking it closes the chain when the time is
  // up; TryUnlockFirstItem then refuses to open it.
  if (EndlessChainItemView* first = active_items_.front().get()) first->ConfigureLockState(true);
}

// ---- purchases

void EndlessChainMenu::SubscribeToStore() {
  // Called from Awake and again before each purchase, because the store may not exist yet when the
  // menu wakes. The test prevents a second subscription.
  if (purchase_subscription_.Active()) return;
  if (IAPManager* store = EndlessChainStore())
    purchase_subscription_ = store->OnPurchaseCompleteEvent.Subscribe({this, &EndlessChainMenu::OnPurchaseComplete});
}

void EndlessChainMenu::KeepPendingPurchase(EndlessChainItemView& item) {
  // Copies the step's data instead of holding the item, which may show another step by the time
  // the store answers.
  pending_purchase_ = PendingPurchase{item.Step.ProductId, item.Step, item.Index, item.TotalCount};
  SubscribeToStore();
  // Committed before the store is asked: the store's answer may come in a later run.
  StorePendingPurchase(nlohmann::json(EndlessChainPendingPurchase{item.Step, item.Index, item.TotalCount}));
  if (AccountViewModel* account = Account()) account->SaveData(true);
  engine::Prefs::Save();
}

void EndlessChainMenu::OnPurchaseComplete(IAPManager* /*sender*/, const PurchaseCompleteArgs& args) {
  // An answer belongs to the purchase started here if the product ids match.
  const bool pending = pending_purchase_ && pending_purchase_->productId == args.ProductId();
  if (!args.IsSuccess()) {
    // An earlier purchase of the product still under way is not this one's end: it may yet be delivered.
    const std::optional<PurchaseFailureReason>& reason = args.FailedReason();
    const bool earlierPending =
        reason == PurchaseFailureReason::ExistingPurchasePending || reason == PurchaseFailureReason::DuplicateTransaction;
    if (pending && !earlierPending) {
      pending_purchase_.reset();
      // The store has ended this purchase without a delivery, so the stored record must not claim
      // the step later.
      StorePendingPurchase(nullptr);
    }
    return;
  }
  if (pending) {
    const PendingPurchase purchase = std::move(*pending_purchase_);
    // Cleared before anything is shown, so a repeated answer for the product is no longer taken
    // for this purchase.
    pending_purchase_.reset();
    // The account claimed the step with the purchase's grant; a grant that failed leaves the record for
    // the store's next delivery, and nothing to show.
    const AccountViewModel* account = Account();
    if (account && account->PendingChainPurchase()) return;
    ShowPurchasedClaim(purchase);
    return;
  }
  // A purchase of the claimable step's product that was not started here claims it while it is open.
  if (!IsShowing() || active_items_.empty()) return;
  EndlessChainItemView* first = active_items_.front().get();
  if (!first || !first->CanBeClaimed() || first->Step.ClaimType != ClaimType::Purchase ||
      first->Step.ProductId != args.ProductId())
    return;
  // A difference means that the progress moved on without the path, so the step is already paid
  // and needs only its animation and popup.
  if (Usage().LastClaimedStepIndex != path_claims_) {
    // The account claimed the step with this purchase's grant (a purchase stored in an earlier run).
    ShowPurchasedClaim(PendingPurchase{first->Step.ProductId, first->Step, first->Index, first->TotalCount});
    return;
  }
  // Nothing has settled this step yet, so it takes the plain claim, in which OnItemClaimed stores
  // the progress and pays.
  auto claim = first->Claim();
  claim.ForgetOwnedBy(first->OwnedTasks());
}

// Shows a purchase that is already paid. If its step is still the front item, that item plays its
// claim; otherwise the carrier raises the message, the path is rebuilt and the popup opens
// directly.
void EndlessChainMenu::ShowPurchasedClaim(const PendingPurchase& purchase) {
  EndlessChainItemView* first = IsShowing() && !active_items_.empty() ? active_items_.front().get() : nullptr;
  // Index, count and product must all match, since a reused item may show another step of the same
  // product. An inactive item has already flown off.
  if (first && first->gameObject()->activeSelf() && first->Index == purchase.index &&
      first->TotalCount == purchase.totalCount && first->Step.ProductId == purchase.productId) {
    // On the path still (locked or not): the claim's animation and popup run as a plain claim's.
    showing_purchased_claim_ = true;
    // Claim raises its message before its first wait, so OnItemClaimed sees the flag during this
    // call and skips the payment. The flag is lowered at once, so that other claims are paid as
    // usual.
    auto claim = first->Claim();
    showing_purchased_claim_ = false;
    claim.ForgetOwnedBy(first->OwnedTasks());
    return;
  }
  if (EndlessChainItem* carrier = claim_carrier_.get()) {
    carrier->Step = purchase.step;
    carrier->Index = purchase.index;
    carrier->TotalCount = purchase.totalCount;
    // OnItemClaimed recognises the carrier by its address and returns, so nothing is paid twice;
    // other subscribers still get the step's data.
    Raise(EndlessChainItemClaimEvent(carrier));
  }
  if (IsShowing()) {
    // The path shows steps from before the claim: build it again from the stored progress.
    if (cts_) cts_->Cancel();
    cts_.emplace(engine::CancellationTokenSource::CreateLinkedTokenSource({DestroyToken()}));
    auto setup = SetupAsync(cts_->Token());
    setup.ForgetOwnedBy(OwnedTasks());
  }
  MenuManager::Navigate(MenuType::RewardCollect, RewardCollect::Args::Shown(purchase.step.Rewards, EconomyPlace::EndlessChain));
}

// ---- positions

void EndlessChainMenu::RecalculatePositions() {
  // Arrows are placed from the item positions, so the items must come first.
  CalculateItemPositions();
  CalculateArrowPositions();
}

void EndlessChainMenu::CalculateItemPositions() {
  if (!container) {
    engine::Debug::LogError("Container can not be null!");
    return;
  }
  if (!current_segment_ || current_segment_->Steps.empty() || !model_) {
    engine::Debug::LogError("Current segment or steps are null or empty");
    return;
  }
  EndlessChainPathLayout layout;
  const engine::Rect rect = container->rect();
  layout.containerSize = {rect.width, rect.height};
  layout.itemSize = itemSize;
  layout.spacing = spacing;
  layout.padding = padding;
  // The number of slots, which CreateInitialItems counts on to match the number of items it shows.
  layout.count = std::min(model_->ShownItemCount, kPoolSize);
  layout.formation = pathFormation;
  item_positions_ = EndlessChainPath::ItemPositions(layout);
}

void EndlessChainMenu::CalculateArrowPositions() {
  // An arrow stands between two items, so a path of fewer than two has none to place.
  if (item_positions_.size() < 2) {
    engine::Debug::LogWarning("Not enough items to calculate arrow positions.");
    return;
  }
  arrow_positions_ = EndlessChainPath::ArrowPositions(item_positions_);
}

// Both indices are slots in item_positions_, counted from the entry slot 0.
std::vector<engine::Vector2> EndlessChainMenu::CreatePathToPosition(int32_t startIndex, int32_t targetIndex) const {
  return EndlessChainPath::CreatePathToPosition(item_positions_, startIndex, targetIndex);
}

}  // namespace tovak::game
