#pragma once
// The service's side of the exchange with the game: the listener the game hands to Initialize, and the
// controller and extensions the service hands back once it has initialised. Main thread only; every
// callback of the listener comes on the main thread, in a later frame than the request that caused it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/purchasing/purchasing_types.h"

namespace tovak::sdk::purchasing {

class IAppleExtensions {
 public:
  virtual ~IAppleExtensions() = default;
  // Delivers every unconfirmed transaction to the listener again (ProcessPurchase), then calls back with
  // the success flag and an error message (empty on success).
  virtual void RestoreTransactions(std::function<void(bool success, const std::string& error)> callback) = 0;
};

class IExtensionProvider {
 public:
  virtual ~IExtensionProvider() = default;
  virtual IAppleExtensions& GetAppleExtensions() = 0;
};

class IStoreController {
 public:
  virtual ~IStoreController() = default;
  // Every product of the last configuration, offered or not, in its order.
  virtual std::vector<Product> AllProducts() const = 0;
  // The product of the last configuration with that id (with its unconfirmed transaction, if any); none
  // for an id the configuration does not hold.
  virtual std::optional<Product> WithId(const std::string& id) const = 0;
  // Answered later by ProcessPurchase or OnPurchaseFailed (or, for a payment that stays pending, not yet).
  virtual void InitiatePurchase(const std::string& productId) = 0;
  // Finishes the product's unconfirmed transaction (the one named by product.transactionId).
  virtual void ConfirmPendingPurchase(const Product& product) = 0;
};

class IStoreListener {
 public:
  virtual ~IStoreListener() = default;
  virtual void OnInitialized(std::shared_ptr<IStoreController> controller,
                             std::shared_ptr<IExtensionProvider> extensions) = 0;
  virtual void OnInitializeFailed(InitializationFailureReason reason, const std::string& message) = 0;
  // A paid transaction, delivered after the purchase and again at every initialisation until confirmed.
  virtual PurchaseProcessingResult ProcessPurchase(const Product& product) = 0;
  // `product` is null when the service does not know the id that was asked for.
  virtual void OnPurchaseFailed(const Product* product, const PurchaseFailureDescription& failure) = 0;
};

}  // namespace tovak::sdk::purchasing
