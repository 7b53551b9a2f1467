#pragma once
// IWrapper: what the store facade needs of the purchasing service; StoreProxy is the one implementation.
// Main thread only.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/event.h"
#include "game/services/iap/iap_args.h"
#include "game/services/iap/iap_product_template.h"

namespace tovak::game {

class IWrapper {
 public:
  using PurchaseCompleteHandler = engine::Delegate<void(IWrapper* sender, const PurchaseCompleteArgs& args)>;
  using LoadStoreCompleteHandler = engine::Delegate<void(IWrapper* sender, const LoadStoreCompleteArgs& args)>;

  virtual ~IWrapper() = default;

  [[nodiscard]] virtual engine::Subscription SubscribePurchaseComplete(PurchaseCompleteHandler handler) = 0;
  [[nodiscard]] virtual engine::Subscription SubscribeLoadStoreComplete(LoadStoreCompleteHandler handler) = 0;

  virtual bool IsStoreLoadInProgress() const = 0;
  virtual bool IsStoreLoaded() const = 0;

  virtual void Load() = 0;
  virtual void AddProduct(const std::string& productId, StoreProductType productType) = 0;
  virtual void Purchase(const std::string& productId) = 0;
  // std::logic_error("First LoadStore") while the store is not loaded; none for a product the service
  // does not know or does not offer.
  virtual std::optional<IAPProductTemplate> GetProductByProductId(const std::string& productId) const = 0;
  // `onComplete` may be empty.
  virtual void RestorePurchases(std::function<void(bool)> onComplete) = 0;
  // Finishes a reported purchase with the service; true when that transaction was waiting for it.
  virtual bool ConfirmPendingPurchase(const std::string& productId, const std::string& transactionId) = 0;
};

}  // namespace tovak::game
