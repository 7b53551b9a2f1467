/*
 * Turns one chain step into a shown, claimable item. Setup stores the step, picks the button for
 * its claim type and passes the lock on to ConfigureLockState, which opens or closes the group's
 * interactable flag. That flag is the gate that the click, video and purchase handlers read
 * through CanBeClaimed. A plain or video claim goes on to Claim, which closes the gate, raises the
 * claim message, plays the fly-off and opens the popup; a purchase only informs the menu and asks
 * the store.
 */
#include "game/meta/endlesschain/endless_chain_item_view.h"

#include <exception>
#include <stdexcept>
#include <optional>
#include <string>
#include <utility>

#include "engine/async/awaitables.h"
#include "engine/core/debug.h"
#include "game/account/account_events.h"
#include "game/account/in_app_product.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/text/number_utils.h"
#include "game/mainmenu/reward_collect.h"
#include "game/shell/menus/menu_manager.h"

namespace tovak::game {

// Instance() reports a store that does not exist yet by throwing std::logic_error; here that
// becomes a null which callers test.
IAPManager* EndlessChainStore() {
  try {
    return &IAPManager::Instance();
  } catch (const std::logic_error&) {
    return nullptr;
  }
}

namespace {

// Looks the price up through a temporary product that carries just the id. A missing store, one
// still loading and a product without a price all give kUnknownPrice.
std::string PriceText(const std::string& productId) {
  IAPManager* store = EndlessChainStore();
  if (!store || !store->IsStoreLoaded()) return EndlessChainItemView::kUnknownPrice;
  InAppProduct product;
  product.ProductId = productId;
  return product.Price().value_or(EndlessChainItemView::kUnknownPrice);
}

}  // namespace

// ---- set-up and state

EndlessChainItemView* EndlessChainItemView::Setup(const EndlessChainStepModel& step, int32_t index, int32_t totalCount,
                                                  bool locked) {
  Step = step;
  Index = index;
  TotalCount = totalCount;
  int64_t sum = 0;
  // Rewards of different kinds are added into one 64-bit number, so the text shows a total value
  // and not an amount of one product.
  for (const ProductItem& reward : step.Rewards) sum += reward.Value();
  if (valueText) valueText->text = NumberUtils::ToAbbreviatedValue(sum);
  states.SetState(step.ClaimType);
  if (step.ClaimType == ClaimType::Purchase && priceText) priceText->text = PriceText(step.ProductId);
  // Passing false plays the padlock's unlock again, even on an item that was unlocked before.
  ConfigureLockState(locked);
  return this;
}

// Without a group the item can never be claimed.
bool EndlessChainItemView::CanBeClaimed() const { return group && group->interactable; }

void EndlessChainItemView::ConfigureLockState(bool isLocked) {
  locked_ = isLocked;
  if (group) group->interactable = !isLocked;
  if (highlight) highlight->SetActive(!isLocked);
  if (isLocked) {
    // The running unlock must be killed before the state is set, or its callback would later
    // switch the item back to Unlocked.
    StopUnlockAnimation();
    lockStates.SetState(LockState::Locked);
    // A finished unlock leaves the padlock at scale 0, where it would stay invisible although its
    // state shows it.
    if (lockRect) lockRect->SetLocalScale(engine::Vector3::one());
    return;
  }
  PlayUnlockAnimation();
}

void EndlessChainItemView::OnEnable() {
  EndlessChainItem::OnEnable();
  // NOTE: the step answers its own button's video only: another request of the same place claims nothing.
  if (rewardedButton)
    subscriptions_.Add(rewardedButton->VideoCompleted.Subscribe([this](const RewardedVideoShowCompleteArgs&) { OnRewardedVideoComplete(); }));
  // If there is no store at this moment, the item hears of a loaded store only after it is enabled
  // again.
  if (IAPManager* store = EndlessChainStore())
    subscriptions_.Add(store->OnLoadStoreCompleteEvent.Subscribe({this, &EndlessChainItemView::OnStoreLoaded}));
}

void EndlessChainItemView::OnDisable() {
  // Pairs with OnEnable, so an item disabled after its fly-off hears no video or store message and
  // a later enabling does not subscribe twice.
  subscriptions_.Clear();
  EndlessChainItem::OnDisable();
}

// ---- claiming

void EndlessChainItemView::OnClaimButtonClick() {
  if (!CanBeClaimed()) return;  // locked, or claimed already
  auto claim = Claim();
  claim.ForgetOwnedBy(OwnedTasks());
}

void EndlessChainItemView::OnPurchaseButtonClick() {
  if (!CanBeClaimed()) return;
  IAPManager* store = EndlessChainStore();
  if (!store) {
    engine::Debug::LogError("The store is not ready for the purchase of " + Step.ProductId);
    return;
  }
  // Must come before Purchase: the menu stores its pending record in this callback, and the
  // store's answer is matched against it.
  if (purchaseStarting) purchaseStarting(*this);
  store->Purchase(Step.ProductId);
}

void EndlessChainItemView::OnRewardedVideoComplete() {
  // The item may have been locked again while the video was running.
  if (!CanBeClaimed()) return;
  auto claim = Claim();
  claim.ForgetOwnedBy(OwnedTasks());
}

void EndlessChainItemView::OnStoreLoaded(IAPManager* /*sender*/, const LoadStoreCompleteArgs& /*e*/) {
  // Replaces the placeholder price once the store can give one, keeping the lock as it is. Setup
  // receives a reference to the item's own Step here, so its assignment has to tolerate
  // self-assignment.
  if (Step.ClaimType == ClaimType::Purchase) Setup(Step, Index, TotalCount, locked_);
}

engine::Task<void> EndlessChainItemView::Claim() {
  // Closed before the first wait, so a second press during the fly-off stops at CanBeClaimed.
  if (group) group->interactable = false;
  // NOTE: the rewards are taken before the message: its subscribers may set this item up anew.
  std::vector<ProductItem> rewards = Step.Rewards;
  // Raised before the first wait, so subscribers run inside the call to Claim; the menu's
  // ShowPurchasedClaim relies on this.
  Raise(EndlessChainItemClaimEvent(this));
  auto flyOff = PlayClaimAnimation();
  co_await flyOff;
  auto pause = engine::Delay(500);
  co_await pause;
  // The menu paid the step with its claim: the popup shows what was paid.
  MenuManager::Navigate(MenuType::RewardCollect, RewardCollect::Args::Shown(std::move(rewards), EconomyPlace::EndlessChain));
}

// ---- animations

engine::RectTransform* EndlessChainItemView::Rect() const { return dynamic_cast<engine::RectTransform*>(transform()); }

}  // namespace tovak::game
