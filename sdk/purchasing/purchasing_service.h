#pragma once
// PurchasingService: the stand-in of the platform's purchasing service. It offers a local catalogue,
// initialises against the game's product configuration, takes purchases and keeps every paid transaction
// until the game confirms it, in its own key-value store, so that an unconfirmed purchase is delivered
// again after a restart as a real store's is.
//
//   Initialize(listener, configuration)   answered by OnInitialized or OnInitializeFailed; then every
//                                         unconfirmed transaction is delivered (ProcessPurchase)
//   controller: InitiatePurchase          answered by ProcessPurchase or OnPurchaseFailed, or not at all
//                                         while the payment stays pending
//   controller: ConfirmPendingPurchase    finishes a transaction; it is never delivered again
//   extensions: RestoreTransactions       delivers the unconfirmed transactions again
//
// Before the scripted outcome, a purchase fails as a store's would: ProductUnavailable for a product the
// configuration does not hold (no product) or the catalogue does not offer, ExistingPurchasePending while
// a payment for the product is still pending or it has a transaction the game has not confirmed yet.
// DuplicateTransaction (a transaction the store has seen finished already) comes only when scripted.
//
// Answers come `answer delay` ms of real time after the request (0: the next frame's update), in request
// order, and only to the listener that is connected then. What it keeps, in its own store:
// "pending_purchases" (JSON list of the unconfirmed and the still-pending transactions) and
// "next_transaction". A kept list that does not read back is copied under "pending_purchases_unreadable"
// with a warning and the service starts empty. Main thread only (the answers need the running engine).

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/key_value_store.h"
#include "sdk/purchasing/configuration_builder.h"
#include "sdk/purchasing/purchase_outcome.h"
#include "sdk/purchasing/store_listener.h"

namespace tovak::sdk::purchasing {

// A product as the store lists it.
struct CatalogueProduct {
  std::string id;
  ProductMetadata metadata;
  bool available = true;  // false: listed, but not offered for sale
};

// A transaction the service keeps: paid and not confirmed, or (deferred) waiting for its payment.
struct PendingPurchase {
  std::string transactionId;
  std::string productId;
  std::string receipt;
  bool deferred = false;
};

class PurchasingService : public std::enable_shared_from_this<PurchasingService> {
 public:
  // `store` is the service's own (never the game's); it is read here and saved after every change.
  static std::shared_ptr<PurchasingService> Create(std::shared_ptr<engine::KeyValueStore> store);

  // The instance the game uses. Without one installed, the first call makes one over an in-memory store.
  static std::shared_ptr<PurchasingService> DefaultInstance();
  static void SetDefaultInstance(std::shared_ptr<PurchasingService> service);

  // --- The platform's operations.
  // `listener` must stay alive until it is disconnected (or another listener initialises).
  void Initialize(IStoreListener* listener, const ConfigurationBuilder& configuration);
  // The listener goes away: answers still on their way to it are dropped. Nothing if it is not connected.
  void Disconnect(IStoreListener* listener);

  // --- Scripting, for tests and the app's options.
  // Products listed here are offered with their metadata; unlisted ones are offered with a default
  // ("<id>", "$0.99", "USD", 0.99) unless SetOffersUnlisted(false).
  void SetCatalogue(std::vector<CatalogueProduct> products) { catalogue_ = std::move(products); }
  void SetOffersUnlisted(bool offers) { offers_unlisted_ = offers; }
  // The outcome of every purchase that nothing else decides (Success unless told).
  void SetPurchaseOutcome(PurchaseOutcome outcome) { outcome_ = outcome; }
  PurchaseOutcome DefaultPurchaseOutcome() const { return outcome_; }
  // The outcomes of the next purchase requests, in order, before the default one.
  void QueuePurchaseOutcome(PurchaseOutcome outcome) { queued_outcomes_.push_back(outcome); }
  // The next `count` initialisations fail with `reason`.
  void FailNextInitializations(int count,
                               InitializationFailureReason reason = InitializationFailureReason::PurchasingUnavailable);
  // The next `count` restores fail with `message`.
  void FailNextRestores(int count, std::string message);
  // std::invalid_argument for a negative delay.
  void SetAnswerDelayMs(int ms);
  // Settles every payment still pending: Success turns each into a paid transaction and delivers it, a
  // failure drops it and reports that failure, Pending leaves them. Also done at every initialisation
  // with the default outcome. Returns how many were settled.
  int SettlePendingPayments(PurchaseOutcome outcome);

  // --- What tests read.
  std::vector<PendingPurchase> PendingPurchases() const { return pending_; }
  // The transactions confirmed since this object was made, in order.
  const std::vector<std::string>& ConfirmedTransactions() const { return confirmed_; }
  int InitializeCount() const { return initialize_count_; }
  // The number the next transaction gets (its id is "txn_<number>"); kept with the transactions.
  int64_t NextTransactionNumber() const { return next_transaction_; }
  int PurchaseRequestCount() const { return purchase_requests_; }

 private:
  struct Token {
    explicit Token() = default;
  };
  class Controller;

 public:
  // Only Create can make the token, so every service is owned by a shared_ptr (its answers keep it).
  PurchasingService(Token, std::shared_ptr<engine::KeyValueStore> store);

 private:
  // The controller's operations.
  std::vector<Product> AllProducts() const;
  std::optional<Product> WithId(const std::string& id) const;
  void InitiatePurchase(const std::string& productId);
  void ConfirmPendingPurchase(const Product& product);
  void RestoreTransactions(std::function<void(bool, const std::string&)> callback);

  void Load();
  void Keep();
  const CatalogueProduct* Listing(const std::string& id) const;
  Product Describe(const ProductDefinition& definition) const;
  PendingPurchase* FindTransaction(const std::string& transactionId);
  const PendingPurchase* UnconfirmedOf(const std::string& productId) const;
  bool HasDeferred(const std::string& productId) const;
  PendingPurchase& NewTransaction(const std::string& productId, bool deferred);
  // Settles the deferred payments; the failures are returned for the caller to report.
  std::vector<PurchaseFailureDescription> Settle(PurchaseOutcome outcome, std::vector<std::string>& approved);

  // Runs `answer` after the answer delay if the listener connected now is still connected then.
  void Answer(std::function<void(IStoreListener&)> answer);
  void AnswerInitialize();
  void DeliverTransaction(IStoreListener& listener, const std::string& transactionId);
  void DeliverFailure(IStoreListener& listener, const PurchaseFailureDescription& failure);

  std::shared_ptr<engine::KeyValueStore> store_;
  std::shared_ptr<Controller> controller_;

  IStoreListener* listener_ = nullptr;
  uint64_t session_ = 0;  // grows when the listener changes, so answers meant for an older one are dropped
  bool initialized_ = false;
  std::vector<ProductDefinition> configured_;

  std::vector<CatalogueProduct> catalogue_;
  bool offers_unlisted_ = true;
  PurchaseOutcome outcome_ = PurchaseOutcome::Success;
  std::deque<PurchaseOutcome> queued_outcomes_;
  int fail_initializations_ = 0;
  InitializationFailureReason init_failure_ = InitializationFailureReason::PurchasingUnavailable;
  int fail_restores_ = 0;
  std::string restore_failure_;
  int answer_delay_ms_ = 0;

  std::vector<PendingPurchase> pending_;
  int64_t next_transaction_ = 1;
  std::vector<std::string> confirmed_;
  int initialize_count_ = 0;
  int purchase_requests_ = 0;
};

}  // namespace tovak::sdk::purchasing
