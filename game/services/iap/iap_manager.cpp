/*
 * Puts a single process-wide facade in front of a store wrapper. Calls go down to the wrapper,
 * while its purchase and load outcomes come back through two subscribed handlers, which raise the
 * facade's own events with the facade as sender. Init has to run before Instance.
 */
#include "game/services/iap/iap_manager.h"

#include <stdexcept>

#include "engine/core/debug.h"
#include "game/foundation/collections/event_utils.h"
#include "game/services/iap/store_proxy.h"

namespace tovak::game {
namespace {

std::unique_ptr<IAPManager>& Slot() {
  static std::unique_ptr<IAPManager> instance;
  return instance;
}

}  // namespace

// The handlers are attached before any call can reach the wrapper, so no outcome is missed.
IAPManager::IAPManager(std::unique_ptr<IWrapper> wrapper) : wrapper_(std::move(wrapper)) {
  wrapper_subscriptions_.Add(wrapper_->SubscribePurchaseComplete({this, &IAPManager::OnWrapperPurchaseComplete}));
  wrapper_subscriptions_.Add(wrapper_->SubscribeLoadStoreComplete({this, &IAPManager::OnWrapperLoadStoreComplete}));
}

// Members are destroyed in reverse order: the subscriptions end first, then the wrapper they point
// into goes.
IAPManager::~IAPManager() = default;

void IAPManager::Init() {
  // The constructor is private, so std::make_unique could not call it; this member can.
  if (!Slot()) Slot().reset(new IAPManager(std::make_unique<StoreProxy>()));
}

IAPManager& IAPManager::Instance() {
  if (!Slot()) throw std::logic_error("Call Init function first");
  return *Slot();
}

void IAPManager::ResetForTests() { Slot().reset(); }

void IAPManager::Load(bool useForce) {
  // Force overrides only the loaded state; a running load blocks even a forced call.
  if ((wrapper_->IsStoreLoaded() && !useForce) || wrapper_->IsStoreLoadInProgress()) return;
  wrapper_->Load();
}

void IAPManager::AddProduct(const std::string& productId, StoreProductType productType) {
  wrapper_->AddProduct(productId, productType);
}

void IAPManager::Purchase(const std::string& productId) {
  EventUtils::FireEventInTryCatch(OnPurchaseStart);
  wrapper_->Purchase(productId);
}

bool IAPManager::ConfirmPendingPurchase(const PurchaseCompleteArgs& purchase) {
  // A failure is turned away here, before the wrapper is asked.
  if (!purchase.IsSuccess()) {
    engine::Debug::LogWarning("ConfirmPendingPurchase: the failed purchase of " + purchase.ProductId() +
                              " has nothing to confirm");
    return false;
  }
  return ConfirmPendingPurchase(purchase.ProductId(), purchase.TransactionId());
}

bool IAPManager::ConfirmPendingPurchase(const std::string& productId, const std::string& transactionId) {
  return wrapper_->ConfirmPendingPurchase(productId, transactionId);
}

void IAPManager::RestorePurchases(std::function<void(bool)> onComplete) { wrapper_->RestorePurchases(std::move(onComplete)); }

std::optional<IAPProductTemplate> IAPManager::GetProductByProductId(const std::string& productId) const {
  return wrapper_->GetProductByProductId(productId);
}

void IAPManager::OnWrapperPurchaseComplete(IWrapper*, const PurchaseCompleteArgs& args) {
  // Checked before the event is raised; failures are left out because nothing of theirs stays
  // pending.
  if (args.IsSuccess() && OnPurchaseCompleteEvent.Empty())
    engine::Debug::LogWarning("OnPurchaseComplete: nobody took the purchase of " + args.ProductId() +
                              "; it stays pending until the next start");
  EventUtils::FireEventInTryCatch(OnPurchaseCompleteEvent, this, args);
}

void IAPManager::OnWrapperLoadStoreComplete(IWrapper*, const LoadStoreCompleteArgs& args) {
  EventUtils::FireEventInTryCatch(OnLoadStoreCompleteEvent, this, args);
}

}  // namespace tovak::game
