/*
 * Subscribes on construction to the store's purchase completions and turns a failed one into an
 * info box. A completion passes through OnPurchaseComplete, which filters it, takes the text key
 * for its reason from DescriptionKey and navigates to the box.
 */
#include "game/shell/menus/purchase_failure_notice.h"

#include "game/identity/shell_hooks.h"
#include "game/services/iap/iap_manager.h"
#include "game/shell/menus/menu_manager.h"

namespace tovak::game {

PurchaseFailureNotice::PurchaseFailureNotice() {
  completed_ = IAPManager::Instance().OnPurchaseCompleteEvent.Subscribe({this, &PurchaseFailureNotice::OnPurchaseComplete});
}

std::string PurchaseFailureNotice::DescriptionKey(PurchaseFailureReason reason) {
  switch (reason) {
    case PurchaseFailureReason::PurchasingUnavailable: return "PURCHASE_FAILED.PURCHASING_UNAVAILABLE";
    case PurchaseFailureReason::ExistingPurchasePending: return "PURCHASE_FAILED.EXISTING_PURCHASE_PENDING";
    case PurchaseFailureReason::ProductUnavailable: return "PURCHASE_FAILED.PRODUCT_UNAVAILABLE";
    case PurchaseFailureReason::SignatureInvalid: return "PURCHASE_FAILED.SIGNATURE_INVALID";
    case PurchaseFailureReason::UserCancelled: return "PURCHASE_FAILED.USER_CANCELLED";
    case PurchaseFailureReason::PaymentDeclined: return "PURCHASE_FAILED.PAYMENT_DECLINED";
    case PurchaseFailureReason::DuplicateTransaction: return "PURCHASE_FAILED.DUPLICATE_TRANSACTION";
    // Shares the return below with values outside the enum. With no default label, a compiler that
    // checks enum switches can point out a new reason that has no text yet.
    case PurchaseFailureReason::Unknown: break;
  }
  return "PURCHASE_FAILED.UNKNOWN";
}

void PurchaseFailureNotice::OnPurchaseComplete(IAPManager* /*sender*/, const PurchaseCompleteArgs& args) {
  // This test has to come first: the reason is dereferenced below, and a success need not carry
  // one.
  if (args.IsSuccess() || !MenuManager::Service()) return;
  InfoBoxArgs box({}, {}, "PURCHASE_FAILED.TITLE", DescriptionKey(*args.FailedReason()), "PURCHASE_FAILED.ACCEPT", "");
  MenuManager::Navigate(MenuType::InfoBox, std::move(box));
}

}  // namespace tovak::game
