#pragma once
// StoreProxy: the store facade's one exchange with the purchasing service: it keeps the product
// configuration, loads the store, starts purchases and turns the service's callbacks into the facade's
// load and purchase completions.
//
// NOTE: a paid purchase is reported as a success and then stays pending with the service: the proxy never
// finishes it on its own. Its granter confirms it (ConfirmPendingPurchase) once the items are granted and
// committed to disk; until then the service delivers it again at every start, so a payment is never lost. A delivery
// of a transaction already reported in this run is not reported twice.
//
// Main thread only; the service's callbacks come on the main thread.

#include <memory>
#include <string>
#include <vector>

#include "sdk/purchasing/configuration_builder.h"
#include "sdk/purchasing/purchasing_service.h"
#include "sdk/purchasing/store_listener.h"
#include "game/services/iap/iap_wrapper.h"

namespace tovak::game {

class StoreProxy final : public IWrapper, public sdk::purchasing::IStoreListener {
 public:
  // Works against `service` (the installed default one when null), which it disconnects from when destroyed.
  explicit StoreProxy(std::shared_ptr<sdk::purchasing::PurchasingService> service = nullptr);
  ~StoreProxy() override;
  StoreProxy(const StoreProxy&) = delete;
  StoreProxy& operator=(const StoreProxy&) = delete;

  // IWrapper
  [[nodiscard]] engine::Subscription SubscribePurchaseComplete(PurchaseCompleteHandler handler) override {
    return on_purchase_complete_.Subscribe(std::move(handler));
  }
  [[nodiscard]] engine::Subscription SubscribeLoadStoreComplete(LoadStoreCompleteHandler handler) override {
    return on_load_store_complete_.Subscribe(std::move(handler));
  }
  bool IsStoreLoadInProgress() const override { return is_store_load_in_progress_; }
  bool IsStoreLoaded() const override { return is_store_loaded_; }
  void Load() override;
  void AddProduct(const std::string& productId, StoreProductType productType) override;
  void Purchase(const std::string& productId) override;
  std::optional<IAPProductTemplate> GetProductByProductId(const std::string& productId) const override;
  void RestorePurchases(std::function<void(bool)> onComplete) override;
  bool ConfirmPendingPurchase(const std::string& productId, const std::string& transactionId) override;

  // sdk::purchasing::IStoreListener
  void OnInitialized(std::shared_ptr<sdk::purchasing::IStoreController> controller,
                     std::shared_ptr<sdk::purchasing::IExtensionProvider> extensions) override;
  void OnInitializeFailed(sdk::purchasing::InitializationFailureReason reason, const std::string& message) override;
  sdk::purchasing::PurchaseProcessingResult ProcessPurchase(const sdk::purchasing::Product& product) override;
  void OnPurchaseFailed(const sdk::purchasing::Product* product,
                        const sdk::purchasing::PurchaseFailureDescription& failure) override;

 private:
  struct Reported {
    std::string productId;
    std::string transactionId;
  };
  bool IsReported(const std::string& transactionId) const;
  bool IsAwaitingConfirmation(const std::string& productId) const;
  void CompletePurchase(PurchaseCompleteArgs args);

  std::shared_ptr<sdk::purchasing::PurchasingService> service_;
  sdk::purchasing::ConfigurationBuilder builder_;
  std::shared_ptr<sdk::purchasing::IStoreController> store_controller_;
  std::shared_ptr<sdk::purchasing::IExtensionProvider> extension_provider_;
  engine::Event<IWrapper*, const PurchaseCompleteArgs&> on_purchase_complete_;
  engine::Event<IWrapper*, const LoadStoreCompleteArgs&> on_load_store_complete_;
  bool is_store_load_in_progress_ = false;
  bool is_store_loaded_ = false;
  // Successes reported in this run and not confirmed yet.
  std::vector<Reported> awaiting_confirmation_;
};

}  // namespace tovak::game
