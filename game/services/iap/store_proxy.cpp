/*
 * Links the facade's calls to the purchasing service's listener callbacks. Load hands the service
 * this object and the products collected by AddProduct; OnInitialized then brings the controller
 * and extensions that buying, product lookup and restoring work through. A paid purchase enters
 * awaiting_confirmation_ in ProcessPurchase and leaves it in ConfirmPendingPurchase. Failures go
 * out through the same completion event as successes, but are not entered in that list.
 */
#include "game/services/iap/store_proxy.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "game/foundation/text/format.h"

namespace tovak::game {
namespace {

namespace purchasing = sdk::purchasing;

bool IsApplePlatform(const std::string& platform) { return platform == "iOS" || platform == "macOS"; }

}  // namespace

// The default instance is looked up once, here, so installing another default later does not move
// an existing proxy to it.
StoreProxy::StoreProxy(std::shared_ptr<purchasing::PurchasingService> service)
    : service_(service ? std::move(service) : purchasing::PurchasingService::DefaultInstance()) {}

// Load gives the service a raw pointer to this object, so the link has to be cut before the object
// is gone.
StoreProxy::~StoreProxy() { service_->Disconnect(this); }

void StoreProxy::Load() {
  // Offline, both flags stay as they were and no load event is raised, so a store loaded earlier
  // still counts as loaded.
  if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) return;
  // Both flags are set before Initialize because its callbacks overwrite them; set afterwards,
  // they would undo the result of a callback that came during the call.
  is_store_load_in_progress_ = true;
  is_store_loaded_ = false;
  service_->Initialize(this, builder_);
}

void StoreProxy::AddProduct(const std::string& productId, StoreProductType productType) {
  builder_.AddProduct(productId, productType);
}

void StoreProxy::Purchase(const std::string& productId) {
  // The controller is tested rather than is_store_loaded_: a reload clears the flag but keeps the
  // earlier controller, so a purchase made meanwhile still goes to the service.
  if (!store_controller_) {
    // NOTE: callers should only buy from a loaded store; answer anyway so that no screen waits forever.
    engine::Debug::LogWarning("Purchase: the store is not loaded; " + productId + " was not started");
    CompletePurchase(PurchaseCompleteArgs(productId, std::nullopt, false, PurchaseFailureReason::PurchasingUnavailable));
    return;
  }
  store_controller_->InitiatePurchase(productId);
}

std::optional<IAPProductTemplate> StoreProxy::GetProductByProductId(const std::string& productId) const {
  // The flag turns true only in OnInitialized, after the controller is stored, so the lookup below
  // relies on it instead of testing the controller.
  if (!is_store_loaded_) throw std::logic_error("First LoadStore");
  const std::optional<purchasing::Product> product = store_controller_->WithId(productId);
  if (!product || !product->availableToPurchase) return std::nullopt;
  const purchasing::ProductMetadata& meta = product->metadata;
  return IAPProductTemplate(meta.localizedTitle, meta.localizedPriceString, meta.isoCurrencyCode, product->definition.id,
                            meta.localizedPrice, 0.0f, std::string(purchasing::kStoreName));
}

void StoreProxy::RestorePurchases(std::function<void(bool)> onComplete) {
  const std::string& platform = engine::Application::platform();
  // On an unsupported platform onComplete runs before this method returns, so callers must be
  // ready for an immediate answer.
  if (!IsApplePlatform(platform)) {
    if (onComplete) onComplete(false);
    engine::Debug::LogError("Restore platform is not supported : " + platform);
    return;
  }
  if (!extension_provider_) {
    engine::Debug::LogError("RestorePurchases: the store is not loaded");
    if (onComplete) onComplete(false);
    return;
  }
  // The lambda owns onComplete and does not capture this, so the answer may come long after the
  // call without needing the proxy.
  extension_provider_->GetAppleExtensions().RestoreTransactions(
      [onComplete = std::move(onComplete)](bool success, const std::string& error) {
        engine::Debug::LogWarning(Format("RestorePurchases continuing: {0},errorMessage:{1}", {success, error}));
        if (onComplete) onComplete(success);
      });
}

bool StoreProxy::ConfirmPendingPurchase(const std::string& productId, const std::string& transactionId) {
  // Both ids must match, because several transactions of one product can wait at the same time.
  const auto it = std::find_if(awaiting_confirmation_.begin(), awaiting_confirmation_.end(), [&](const Reported& r) {
    return r.productId == productId && r.transactionId == transactionId;
  });
  if (it == awaiting_confirmation_.end()) {
    engine::Debug::LogWarning("ConfirmPendingPurchase: no purchase of " + productId + " (transaction '" + transactionId +
                              "') is waiting to be confirmed");
    return false;
  }
  std::optional<purchasing::Product> product;
  if (store_controller_) product = store_controller_->WithId(productId);
  // The entry stays in the list here, so the granter can call again once a load brings the product
  // back.
  if (!product) {
    engine::Debug::LogWarning("ConfirmPendingPurchase: the store no longer knows " + productId + "; it stays pending");
    return false;
  }
  // The lookup goes by product id alone, so the transaction to finish is written into the local
  // copy. With txn_5 and txn_6 of gems_1 both waiting, this is what tells the two apart.
  product->transactionId = transactionId;
  store_controller_->ConfirmPendingPurchase(*product);
  awaiting_confirmation_.erase(it);
  return true;
}

void StoreProxy::OnInitialized(std::shared_ptr<purchasing::IStoreController> controller,
                               std::shared_ptr<purchasing::IExtensionProvider> extensions) {
  store_controller_ = std::move(controller);
  extension_provider_ = std::move(extensions);
  is_store_load_in_progress_ = false;
  is_store_loaded_ = true;
  // Raised last, when the controller and flags are in place, so a handler may look up products or
  // start a purchase at once.
  on_load_store_complete_.Invoke(this, LoadStoreCompleteArgs(true));
}

void StoreProxy::OnInitializeFailed(purchasing::InitializationFailureReason reason, const std::string& message) {
  is_store_load_in_progress_ = false;
  is_store_loaded_ = false;
  const std::string name(purchasing::InitializationFailureReasonName(reason));
  engine::Debug::LogError(Format("OnInitializeFailed , error: {0} , message: {1}", {name, message}));
  on_load_store_complete_.Invoke(this, LoadStoreCompleteArgs(false, name, static_cast<int32_t>(reason)));
}

purchasing::PurchaseProcessingResult StoreProxy::ProcessPurchase(const purchasing::Product& product) {
  if (!IsReported(product.transactionId)) {
    // Recorded before it is reported, because a handler may confirm during the event, and
    // ConfirmPendingPurchase would otherwise find nothing waiting.
    awaiting_confirmation_.push_back({product.definition.id, product.transactionId});
    CompletePurchase(PurchaseCompleteArgs(product.definition.id, product.receipt, true, std::nullopt, product.transactionId));
  }
  return purchasing::PurchaseProcessingResult::Pending;  // its granter confirms it after saving
}

void StoreProxy::OnPurchaseFailed(const purchasing::Product* product, const purchasing::PurchaseFailureDescription& failure) {
  // The service may report a failure without a product; the completion then carries an empty
  // product id.
  const std::string productId = product ? product->definition.id : std::string();
  if (failure.reason == PurchaseFailureReason::DuplicateTransaction && product && product->hasReceipt() &&
      store_controller_) {
    // The store has seen this transaction finished already: finish it again, grant nothing. One that is
    // waiting for its granter here is left to it, as its items may not be saved yet.
    if (!IsAwaitingConfirmation(productId)) store_controller_->ConfirmPendingPurchase(*product);
  }
  // Reached for duplicates too, whether or not they were confirmed above, so a failed purchase is
  // still answered.
  CompletePurchase(PurchaseCompleteArgs(productId, std::nullopt, false, failure.reason));
}

bool StoreProxy::IsReported(const std::string& transactionId) const {
  return std::any_of(awaiting_confirmation_.begin(), awaiting_confirmation_.end(),
                     [&](const Reported& r) { return r.transactionId == transactionId; });
}

// Goes by product, not by transaction: while txn_1 of gems_1 waits, a duplicate reported for
// gems_1 is not confirmed, whatever transaction it names.
bool StoreProxy::IsAwaitingConfirmation(const std::string& productId) const {
  return std::any_of(awaiting_confirmation_.begin(), awaiting_confirmation_.end(),
                     [&](const Reported& r) { return r.productId == productId; });
}

void StoreProxy::CompletePurchase(PurchaseCompleteArgs args) {
  if (on_purchase_complete_.Empty()) return;
  on_purchase_complete_.Invoke(this, args);
}

}  // namespace tovak::game
