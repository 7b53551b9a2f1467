#pragma once
// IAPManager: the store facade, one per process. It registers the products to sell, loads the store,
// starts purchases and restores, looks up the service's product data, and reports every outcome through
// its completion events (guarded: a throwing subscriber is logged and the others still run).
//
// A successful purchase is reported once per run and stays pending with the service until its granter
// confirms it: grant the items, save the account and the inventory, wait until that is committed to disk
// (engine::Prefs::WhenCommitted() completing with true), then call
//   IAPManager::Instance().ConfirmPendingPurchase(args);
// A purchase that is not confirmed (say its product is missing from the catalogue) is reported again at
// the next start, so the same TransactionId can arrive in two runs.
//
// Main thread only. Init once at start-up; the instance lives until the process ends (tests reset it).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/event.h"
#include "game/services/iap/iap_args.h"
#include "game/services/iap/iap_product_template.h"
#include "game/services/iap/iap_wrapper.h"

namespace tovak::game {

class IAPManager {
 public:
  using PurchaseCompleteEvent = engine::Event<IAPManager*, const PurchaseCompleteArgs&>;
  using LoadStoreCompleteEvent = engine::Event<IAPManager*, const LoadStoreCompleteArgs&>;

  // Makes the instance over the installed purchasing service unless one exists.
  static void Init();
  // std::logic_error("Call Init function first") before Init.
  static IAPManager& Instance();
  // Drops the instance (its subscribers with it); the next Init makes a new one.
  static void ResetForTests();

  bool IsStoreLoaded() const { return wrapper_->IsStoreLoaded(); }
  bool IsStoreLoadInProgress() const { return wrapper_->IsStoreLoadInProgress(); }

  // Nothing while a load runs, or once loaded unless forced; nothing either while offline.
  void Load(bool useForce = false);
  // Takes effect at the next load.
  void AddProduct(const std::string& productId, StoreProductType productType);
  // Raises OnPurchaseStart, then starts the purchase; the outcome comes through OnPurchaseCompleteEvent.
  void Purchase(const std::string& productId);
  // Finishes a successful purchase with the service. False (with a warning) for a failure or a purchase
  // that is not waiting to be confirmed.
  bool ConfirmPendingPurchase(const PurchaseCompleteArgs& purchase);
  bool ConfirmPendingPurchase(const std::string& productId, const std::string& transactionId);
  void RestorePurchases(std::function<void(bool)> onComplete = {});
  // std::logic_error("First LoadStore") before the store has loaded.
  std::optional<IAPProductTemplate> GetProductByProductId(const std::string& productId) const;

  PurchaseCompleteEvent OnPurchaseCompleteEvent;
  LoadStoreCompleteEvent OnLoadStoreCompleteEvent;
  engine::Event<> OnPurchaseStart;

  IAPManager(const IAPManager&) = delete;
  IAPManager& operator=(const IAPManager&) = delete;
  ~IAPManager();

 private:
  explicit IAPManager(std::unique_ptr<IWrapper> wrapper);
  void OnWrapperPurchaseComplete(IWrapper* sender, const PurchaseCompleteArgs& args);
  void OnWrapperLoadStoreComplete(IWrapper* sender, const LoadStoreCompleteArgs& args);

  std::unique_ptr<IWrapper> wrapper_;
  engine::SubscriptionSet wrapper_subscriptions_;
};

}  // namespace tovak::game
