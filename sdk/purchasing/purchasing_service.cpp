/*
 * Purchases run through one pending list and one path for delayed answers. A request is checked
 * against the configuration, the catalogue and that list, then becomes an entry that is written to
 * the store before its delivery is scheduled; confirming it erases the entry. Deliveries look the
 * entry up again by transaction id, because the listener can call back into the service and change
 * the list meanwhile. A session number, raised when the listener changes, marks each scheduled
 * answer, so one meant for an earlier connection does nothing. Purchases are refused until the
 * answer to Initialize marks the service as initialised.
 */
#include "sdk/purchasing/purchasing_service.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/async/awaitables.h"
#include "engine/core/debug.h"
#include "engine/prefs/memory_store.h"
#include "sdk/common/default_instance.h"

namespace tovak::sdk::purchasing {
namespace {

constexpr std::string_view kPendingKey = "pending_purchases";
constexpr std::string_view kUnreadableKey = "pending_purchases_unreadable";
constexpr std::string_view kNextTransactionKey = "next_transaction";
constexpr std::string_view kTransactionPrefix = "txn_";

// The parameters are taken by value because the coroutine outlives the call: its frame must own
// the action while it is suspended.
engine::Task<void> RunLater(int delayMs, std::function<void()> action) {
  auto wait = engine::Delay(delayMs, engine::DelayType::Realtime);
  co_await wait;
  action();
}

// The whole text must be one number that fits: "12" gives 12, while "", "12x" and an overflowing
// value give nullopt. from_chars also takes a leading minus, so callers set their own lower bound.
std::optional<int64_t> ParseWhole(std::string_view text) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::string MakeReceipt(const std::string& transactionId, const std::string& productId) {
  return nlohmann::json{{"store", kStoreName}, {"transaction_id", transactionId}, {"product_id", productId}}.dump();
}

// All or nothing: a missing field, a wrong type or an empty id throws out of the loop and the
// entries read so far are discarded, so Load never works with half a list.
std::vector<PendingPurchase> ParsePending(const std::string& text) {
  const nlohmann::json list = nlohmann::json::parse(text);  // throws on a broken text
  if (!list.is_array()) throw std::invalid_argument("not a list");
  std::vector<PendingPurchase> pending;
  for (const nlohmann::json& entry : list) {
    PendingPurchase purchase;
    purchase.transactionId = entry.at("transaction_id").get<std::string>();
    purchase.productId = entry.at("product_id").get<std::string>();
    purchase.receipt = entry.at("receipt").get<std::string>();
    purchase.deferred = entry.at("deferred").get<bool>();
    if (purchase.transactionId.empty() || purchase.productId.empty()) throw std::invalid_argument("an empty id");
    pending.push_back(std::move(purchase));
  }
  return pending;
}

}  // namespace

// The controller and the extensions the listener gets; they reach the service while it lives.
class PurchasingService::Controller final : public IStoreController, public IExtensionProvider, public IAppleExtensions {
 public:
  // The service owns its controller, so a shared_ptr back would form a cycle and neither would be
  // freed. Each call locks the weak_ptr, which also keeps the service alive until that call
  // returns; once the service is gone, queries answer empty and operations do nothing.
  explicit Controller(std::weak_ptr<PurchasingService> service) : service_(std::move(service)) {}

  std::vector<Product> AllProducts() const override {
    auto service = service_.lock();
    return service ? service->AllProducts() : std::vector<Product>{};
  }
  std::optional<Product> WithId(const std::string& id) const override {
    auto service = service_.lock();
    return service ? service->WithId(id) : std::nullopt;
  }
  void InitiatePurchase(const std::string& productId) override {
    if (auto service = service_.lock()) service->InitiatePurchase(productId);
  }
  void ConfirmPendingPurchase(const Product& product) override {
    if (auto service = service_.lock()) service->ConfirmPendingPurchase(product);
  }
  IAppleExtensions& GetAppleExtensions() override { return *this; }
  void RestoreTransactions(std::function<void(bool, const std::string&)> callback) override {
    if (auto service = service_.lock()) service->RestoreTransactions(std::move(callback));
  }

 private:
  std::weak_ptr<PurchasingService> service_;
};

PurchasingService::PurchasingService(Token, std::shared_ptr<engine::KeyValueStore> store) : store_(std::move(store)) {
  if (!store_) throw std::invalid_argument("PurchasingService needs a store");
  Load();
}

// The controller is made here and not in the constructor, because it needs a weak_ptr to the
// service and none exists until make_shared has returned.
std::shared_ptr<PurchasingService> PurchasingService::Create(std::shared_ptr<engine::KeyValueStore> store) {
  auto service = std::make_shared<PurchasingService>(Token(), std::move(store));
  service->controller_ = std::make_shared<Controller>(service);
  return service;
}

std::shared_ptr<PurchasingService> PurchasingService::DefaultInstance() {
  return sdk::DefaultInstance<PurchasingService>::Get([] { return Create(std::make_shared<engine::MemoryStore>()); });
}

void PurchasingService::SetDefaultInstance(std::shared_ptr<PurchasingService> service) {
  sdk::DefaultInstance<PurchasingService>::Set(std::move(service));
}

// --- Kept state

void PurchasingService::Load() {
  if (store_->HasKey(kPendingKey)) {
    const std::string text = store_->GetString(kPendingKey);
    try {
      if (store_->KindOf(kPendingKey) != engine::PrefKind::String) throw std::invalid_argument("not a text");
      pending_ = ParsePending(text);
    } catch (const std::exception& e) {
      // NOTE: these are paid transactions: the text is kept for a person to look at, never just dropped.
      pending_.clear();
      // The copy is set before the original is deleted, and one Save follows both. Deleting the
      // key also means the next start does not meet the same broken text again.
      store_->SetString(kUnreadableKey, text);
      store_->DeleteKey(kPendingKey);
      store_->Save();
      engine::Debug::LogWarning(std::string("Purchasing: the kept pending purchases do not read back (") + e.what() +
                                "); kept under \"" + std::string(kUnreadableKey) + "\"");
    }
  }
  // Transaction ids stay unique even when the counter was lost.
  if (auto next = ParseWhole(store_->GetString(kNextTransactionKey))) next_transaction_ = std::max<int64_t>(*next, 1);
  // The counter is raised above the ids still in the list. With a kept counter of 3 and a pending
  // "txn_7", it becomes max(3, 8) = 8, so the next id is "txn_8". Ids without the prefix or
  // without a whole number after it are ignored.
  for (const PendingPurchase& purchase : pending_) {
    const std::string_view id = purchase.transactionId;
    if (id.substr(0, kTransactionPrefix.size()) != kTransactionPrefix) continue;
    if (auto number = ParseWhole(id.substr(kTransactionPrefix.size())))
      next_transaction_ = std::max(next_transaction_, *number + 1);
  }
}

// Rewrites the whole list and the counter under one Save. Call it after any change to pending_ or
// next_transaction_; the field names must match those ParsePending reads, or the next start treats
// the list as unreadable.
void PurchasingService::Keep() {
  nlohmann::json list = nlohmann::json::array();
  for (const PendingPurchase& purchase : pending_)
    list.push_back({{"transaction_id", purchase.transactionId},
                    {"product_id", purchase.productId},
                    {"receipt", purchase.receipt},
                    {"deferred", purchase.deferred}});
  store_->SetString(kPendingKey, list.dump());
  store_->SetString(kNextTransactionKey, std::to_string(next_transaction_));
  store_->Save();  // a failed save keeps the writes pending for the next one
}

// The pointer is good only until pending_ changes. Look the id up again after anything that may
// add, confirm or settle a transaction, listener calls included.
PendingPurchase* PurchasingService::FindTransaction(const std::string& transactionId) {
  for (PendingPurchase& purchase : pending_)
    if (purchase.transactionId == transactionId) return &purchase;
  return nullptr;
}

const PendingPurchase* PurchasingService::UnconfirmedOf(const std::string& productId) const {
  for (const PendingPurchase& purchase : pending_)
    if (!purchase.deferred && purchase.productId == productId) return &purchase;
  return nullptr;
}

bool PurchasingService::HasDeferred(const std::string& productId) const {
  return std::any_of(pending_.begin(), pending_.end(),
                     [&](const PendingPurchase& p) { return p.deferred && p.productId == productId; });
}

// Changes memory only, so the caller must call Keep() afterwards. A deferred entry gets no receipt
// yet; Settle makes it when the payment is approved. The returned reference does not survive the
// next change of pending_.
PendingPurchase& PurchasingService::NewTransaction(const std::string& productId, bool deferred) {
  PendingPurchase purchase;
  purchase.transactionId = std::string(kTransactionPrefix) + std::to_string(next_transaction_++);
  purchase.productId = productId;
  purchase.deferred = deferred;
  if (!deferred) purchase.receipt = MakeReceipt(purchase.transactionId, productId);
  pending_.push_back(std::move(purchase));
  return pending_.back();
}

// --- Products

const CatalogueProduct* PurchasingService::Listing(const std::string& id) const {
  for (const CatalogueProduct& product : catalogue_)
    if (product.id == id) return &product;
  return nullptr;
}

Product PurchasingService::Describe(const ProductDefinition& definition) const {
  Product product;
  product.definition = definition;
  // A listing decides alone: a product listed as unavailable stays unavailable even while unlisted
  // products are offered.
  if (const CatalogueProduct* listing = Listing(definition.id)) {
    product.metadata = listing->metadata;
    product.availableToPurchase = listing->available;
  } else if (offers_unlisted_) {
    product.metadata = {definition.id, "$0.99", "USD", 0.99};
    product.availableToPurchase = true;
  }
  // Only a paid transaction shows here, as UnconfirmedOf passes over deferred ones. If the kept
  // list holds several for the product, the first is used.
  if (const PendingPurchase* unconfirmed = UnconfirmedOf(definition.id)) {
    product.transactionId = unconfirmed->transactionId;
    product.receipt = unconfirmed->receipt;
  }
  return product;
}

std::vector<Product> PurchasingService::AllProducts() const {
  std::vector<Product> products;
  products.reserve(configured_.size());
  for (const ProductDefinition& definition : configured_) products.push_back(Describe(definition));
  return products;
}

std::optional<Product> PurchasingService::WithId(const std::string& id) const {
  for (const ProductDefinition& definition : configured_)
    if (definition.id == id) return Describe(definition);
  return std::nullopt;
}

// --- Scripting

void PurchasingService::FailNextInitializations(int count, InitializationFailureReason reason) {
  fail_initializations_ = std::max(count, 0);
  init_failure_ = reason;
}

void PurchasingService::FailNextRestores(int count, std::string message) {
  fail_restores_ = std::max(count, 0);
  restore_failure_ = std::move(message);
}

void PurchasingService::SetAnswerDelayMs(int ms) {
  if (ms < 0) throw std::invalid_argument("The answer delay cannot be negative");
  answer_delay_ms_ = ms;
}

std::vector<PurchaseFailureDescription> PurchasingService::Settle(PurchaseOutcome outcome,
                                                                  std::vector<std::string>& approved) {
  std::vector<PurchaseFailureDescription> failures;
  if (outcome == PurchaseOutcome::Pending) return failures;
  // Pending has returned already, so an empty reason here means Success. With a paid txn_1 and a
  // deferred txn_2, Success gives txn_2 a receipt and adds it to approved; UserCancelled erases
  // txn_2 and returns one failure. txn_1 is untouched either way.
  const std::optional<PurchaseFailureReason> reason = FailureReasonOf(outcome);
  bool changed = false;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (!it->deferred) {
      ++it;
      continue;
    }
    changed = true;
    if (!reason) {
      it->deferred = false;
      it->receipt = MakeReceipt(it->transactionId, it->productId);
      approved.push_back(it->transactionId);
      ++it;
    } else {
      failures.push_back({it->productId, *reason,
                          "The pending payment was not completed: " + std::string(PurchaseFailureReasonName(*reason))});
      // erase returns the next entry, so the iterator is not advanced again.
      it = pending_.erase(it);
    }
  }
  if (changed) Keep();
  return failures;
}

int PurchasingService::SettlePendingPayments(PurchaseOutcome outcome) {
  std::vector<std::string> approved;
  // The list is changed and saved at once; only the reports wait for the answer delay.
  const std::vector<PurchaseFailureDescription> failures = Settle(outcome, approved);
  // Before initialisation approved payments simply stay in pending_ as paid, and AnswerInitialize
  // delivers them later.
  if (initialized_) {
    for (const std::string& transactionId : approved)
      Answer([self = shared_from_this(), transactionId](IStoreListener& listener) {
        self->DeliverTransaction(listener, transactionId);
      });
    for (const PurchaseFailureDescription& failure : failures)
      Answer([self = shared_from_this(), failure](IStoreListener& listener) { self->DeliverFailure(listener, failure); });
  }
  return static_cast<int>(approved.size() + failures.size());
}

// --- Answers

void PurchasingService::Answer(std::function<void(IStoreListener&)> answer) {
  // The delay and the session are fixed at the request, so a later SetAnswerDelayMs does not move
  // answers already under way. The session is compared as well as the pointer because the same
  // listener may have disconnected and come back: its first Initialize makes the session 1,
  // Disconnect 2, the next Initialize 3, and an answer marked 1 is dropped.
  if (!listener_) return;
  RunLater(answer_delay_ms_, [self = shared_from_this(), session = session_, answer = std::move(answer)] {
    if (self->session_ != session || !self->listener_) return;
    answer(*self->listener_);
  }).ForgetOwnedBy(engine::ProcessTasks());  // keeps its service, as in AdsService::Later
}

void PurchasingService::DeliverTransaction(IStoreListener& listener, const std::string& transactionId) {
  const PendingPurchase* purchase = FindTransaction(transactionId);
  if (!purchase || purchase->deferred) return;  // confirmed meanwhile
  const auto definition = std::find_if(configured_.begin(), configured_.end(),
                                       [&](const ProductDefinition& d) { return d.id == purchase->productId; });
  if (definition == configured_.end()) return;  // not asked for now: it waits for a configuration that does
  // Describe fills in the product's first unconfirmed transaction, which need not be this one, so
  // the id and receipt are set again from the entry being delivered.
  Product product = Describe(*definition);
  product.transactionId = purchase->transactionId;
  product.receipt = purchase->receipt;
  // Any result but Complete leaves the entry pending, to be delivered again at the next
  // initialisation or restore unless the game confirms it first. The entry pointer must not be
  // used after this call, which may erase it.
  if (listener.ProcessPurchase(product) == PurchaseProcessingResult::Complete) ConfirmPendingPurchase(product);
}

void PurchasingService::DeliverFailure(IStoreListener& listener, const PurchaseFailureDescription& failure) {
  const std::optional<Product> product = WithId(failure.productId);
  listener.OnPurchaseFailed(product ? &*product : nullptr, failure);
}

void PurchasingService::Initialize(IStoreListener* listener, const ConfigurationBuilder& configuration) {
  if (!listener) throw std::invalid_argument("Initialize needs a listener");
  // Initialising again with the connected listener keeps the session, so answers already on their
  // way to it still arrive.
  if (listener != listener_) {
    listener_ = listener;
    ++session_;
  }
  // Purchases asked for between this point and the answer fail with PurchasingUnavailable.
  initialized_ = false;
  configured_ = configuration.Products();
  ++initialize_count_;
  std::optional<InitializationFailureReason> failure;
  // The scripted failure is used up by the request, while the products are checked when the answer
  // runs, so a catalogue set in between counts.
  if (fail_initializations_ > 0) {
    --fail_initializations_;
    failure = init_failure_;
  }
  Answer([self = shared_from_this(), failure](IStoreListener& answered) {
    if (failure) {
      answered.OnInitializeFailed(*failure,
                                  "The store cannot be reached: " + std::string(InitializationFailureReasonName(*failure)));
      return;
    }
    const std::vector<Product> products = self->AllProducts();
    // none_of is true for an empty list, so an empty configuration also ends in
    // NoProductsAvailable.
    if (std::none_of(products.begin(), products.end(), [](const Product& p) { return p.availableToPurchase; })) {
      answered.OnInitializeFailed(InitializationFailureReason::NoProductsAvailable,
                                  "None of the configured products is offered");
      return;
    }
    self->AnswerInitialize();
  });
}

void PurchasingService::AnswerInitialize() {
  const uint64_t session = session_;
  // Set before the callback, so that the listener can already start a purchase from inside
  // OnInitialized.
  initialized_ = true;
  listener_->OnInitialized(controller_, controller_);
  // Payments settled while the game was away, then every paid transaction it has not confirmed yet.
  std::vector<std::string> approved;
  const std::vector<PurchaseFailureDescription> failures = Settle(outcome_, approved);
  // The ids are copied because ProcessPurchase may confirm and erase entries during the loop.
  // Newly approved payments are paid entries by now and are picked up here, so approved needs no
  // loop of its own.
  std::vector<std::string> unconfirmed;
  for (const PendingPurchase& purchase : pending_)
    if (!purchase.deferred) unconfirmed.push_back(purchase.transactionId);
  for (const std::string& transactionId : unconfirmed) {
    // An earlier callback may have disconnected or replaced the listener, so this is checked
    // before each delivery.
    if (session_ != session || !listener_) return;
    DeliverTransaction(*listener_, transactionId);
  }
  for (const PurchaseFailureDescription& failure : failures) {
    if (session_ != session || !listener_) return;
    DeliverFailure(*listener_, failure);
  }
}

void PurchasingService::Disconnect(IStoreListener* listener) {
  if (!listener || listener != listener_) return;
  listener_ = nullptr;
  initialized_ = false;
  ++session_;
}

void PurchasingService::InitiatePurchase(const std::string& productId) {
  ++purchase_requests_;
  auto fail = [this](std::optional<Product> product, PurchaseFailureDescription failure) {
    // The answer holds its own copies, and the listener's product pointer leads to one of them, so
    // it is valid only during the call.
    Answer([product = std::move(product), failure = std::move(failure)](IStoreListener& listener) {
      listener.OnPurchaseFailed(product ? &*product : nullptr, failure);
    });
  };
  const std::optional<Product> product = WithId(productId);
  if (!initialized_) {
    fail(product, {productId, PurchaseFailureReason::PurchasingUnavailable, "The store is not initialised"});
    return;
  }
  if (!product) {
    fail(std::nullopt, {productId, PurchaseFailureReason::ProductUnavailable, "The product is not in the store's configuration"});
    return;
  }
  if (!product->availableToPurchase) {
    fail(product, {productId, PurchaseFailureReason::ProductUnavailable, "The product is not offered"});
    return;
  }
  if (HasDeferred(productId)) {
    fail(product, {productId, PurchaseFailureReason::ExistingPurchasePending, "A payment for the product is still pending"});
    return;
  }
  if (UnconfirmedOf(productId)) {
    fail(product, {productId, PurchaseFailureReason::ExistingPurchasePending,
                   "The product has a purchase that is not confirmed yet"});
    return;
  }
  PurchaseOutcome outcome = outcome_;
  // A queued outcome is taken only here, after the checks above: a refused request leaves the
  // queue as it was.
  if (!queued_outcomes_.empty()) {
    outcome = queued_outcomes_.front();
    queued_outcomes_.pop_front();
  }
  if (const std::optional<PurchaseFailureReason> reason = FailureReasonOf(outcome)) {
    fail(product, {productId, *reason, "The purchase failed: " + std::string(PurchaseFailureReasonName(*reason))});
    return;
  }
  const bool deferred = outcome == PurchaseOutcome::Pending;
  // The id is copied out, since the scheduled answer outlives any reference into pending_. Keep()
  // comes before the delivery, so a paid purchase whose save succeeded is delivered after a
  // restart even if the game stops in between.
  const std::string transactionId = NewTransaction(productId, deferred).transactionId;
  Keep();
  if (deferred) return;  // nothing is delivered until the payment is settled
  Answer([self = shared_from_this(), transactionId](IStoreListener& listener) {
    self->DeliverTransaction(listener, transactionId);
  });
}

void PurchasingService::ConfirmPendingPurchase(const Product& product) {
  // Both the transaction id and the product id must match a paid entry. A deferred payment cannot
  // be confirmed, and a second confirmation finds nothing and only logs a warning.
  const auto it = std::find_if(pending_.begin(), pending_.end(), [&](const PendingPurchase& p) {
    return !p.deferred && p.transactionId == product.transactionId && p.productId == product.definition.id;
  });
  if (it == pending_.end()) {
    engine::Debug::LogWarning("Purchasing: nothing to confirm for " + product.definition.id + " (transaction '" +
                              product.transactionId + "')");
    return;
  }
  // The id must be copied before erase, which invalidates the iterator.
  confirmed_.push_back(it->transactionId);
  pending_.erase(it);
  Keep();
}

void PurchasingService::RestoreTransactions(std::function<void(bool, const std::string&)> callback) {
  if (fail_restores_ > 0) {
    --fail_restores_;
    Answer([callback = std::move(callback), message = restore_failure_](IStoreListener&) {
      if (callback) callback(false, message);
    });
    return;
  }
  // The list is read when the answer runs, so purchases made or confirmed since the request are
  // taken into account. The callback reports success after the last delivery, and is not called if
  // the listener changes on the way.
  Answer([self = shared_from_this(), callback = std::move(callback)](IStoreListener&) {
    const uint64_t session = self->session_;
    std::vector<std::string> unconfirmed;
    for (const PendingPurchase& purchase : self->pending_)
      if (!purchase.deferred) unconfirmed.push_back(purchase.transactionId);
    for (const std::string& transactionId : unconfirmed) {
      if (self->session_ != session || !self->listener_) return;
      self->DeliverTransaction(*self->listener_, transactionId);
    }
    if (callback) callback(true, "");
  });
}

}  // namespace tovak::sdk::purchasing
