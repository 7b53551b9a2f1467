#pragma once
// PurchaseFailureNotice: tells the player why a purchase did not go through. It hears every failed
// completion of the store facade and opens the info box with the reason's text (the store screen stays
// under it as it was). Made after IAPManager::Init and owned by the application root; main thread only.

#include <string>

#include "engine/core/subscription.h"
#include "game/services/iap/iap_args.h"

namespace tovak::game {

class IAPManager;

class PurchaseFailureNotice {
 public:
  PurchaseFailureNotice();

  // The string-table entry that explains `reason`, e.g. "PURCHASE_FAILED.PAYMENT_DECLINED".
  static std::string DescriptionKey(PurchaseFailureReason reason);

 private:
  void OnPurchaseComplete(IAPManager* sender, const PurchaseCompleteArgs& args);

  engine::Subscription completed_;
};

}  // namespace tovak::game
