/*
 * Drives a purchasing service through a recording listener in a stepped engine world, with an
 * in-memory store behind the service. A test makes a request through the service or the
 * controller, steps the world so the answer can arrive, then compares the listener's event strings
 * in order. The controller reaches a test only through the initialisation callback, so
 * initialisation has to succeed before anything is bought. The store outlives the service built
 * over it, which lets a replacement service take up earlier transactions.
 */
#include "sdk/purchasing/purchasing_service.h"

#include <gtest/gtest.h>

#include "engine/prefs/memory_store.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"

namespace tovak::sdk::purchasing {
namespace {

using engine::LogLevel;

// Records every callback; answers deliveries with `answer`.
class RecordingListener final : public IStoreListener {
 public:
  // Buy goes through the controller stored here, which stays null until this callback has run.
  void OnInitialized(std::shared_ptr<IStoreController> c, std::shared_ptr<IExtensionProvider> e) override {
    controller = std::move(c);
    extensions = std::move(e);
    events.push_back("initialized");
  }
  void OnInitializeFailed(InitializationFailureReason reason, const std::string& message) override {
    events.push_back("init failed " + std::string(InitializationFailureReasonName(reason)) + ": " + message);
  }
  // The product is copied before the hook runs, so the hook already finds it in `delivered`.
  // `answer` is read last, after anything the hook did.
  PurchaseProcessingResult ProcessPurchase(const Product& product) override {
    delivered.push_back(product);
    events.push_back("purchase " + product.definition.id + " " + product.transactionId);
    if (onDeliver) onDeliver(product);
    return answer;
  }
  // Writes the reason but not the message, so comparisons of events do not depend on the failure's
  // wording.
  void OnPurchaseFailed(const Product* product, const PurchaseFailureDescription& failure) override {
    events.push_back("failed " + (product ? product->definition.id : std::string("<none>")) + " " +
                     std::string(PurchaseFailureReasonName(failure.reason)));
  }

  // With Pending as the default, a paid purchase stays with the service until a test confirms it.
  PurchaseProcessingResult answer = PurchaseProcessingResult::Pending;
  std::function<void(const Product&)> onDeliver;
  std::shared_ptr<IStoreController> controller;
  std::shared_ptr<IExtensionProvider> extensions;
  std::vector<Product> delivered;
  std::vector<std::string> events;
};

class PurchasingServiceTest : public ::testing::Test {
 protected:
  // The configuration belongs to the fixture and survives Restart, while the catalogue is set on
  // the service and has to be given to each new one.
  PurchasingServiceTest() {
    configuration.AddProduct("gems_1", ProductType::Consumable).AddProduct("gems_2", ProductType::Consumable);
    service->SetCatalogue({{"gems_1", {"500 Gems", "$0.99", "USD", 0.99}, true},
                           {"gems_2", {"1200 Gems", "$1.99", "USD", 1.99}, true}});
  }
  // A new service over the same store, as after a restart.
  void Restart() {
    auto catalogue = std::vector<CatalogueProduct>{{"gems_1", {"500 Gems", "$0.99", "USD", 0.99}, true},
                                                    {"gems_2", {"1200 Gems", "$1.99", "USD", 1.99}, true}};
    // Disconnected first, so that no answer still under way in the old service reaches the
    // listener that is reset below.
    service->Disconnect(&listener);
    service = PurchasingService::Create(store);
    service->SetCatalogue(catalogue);
    // Resets the hook, the answer and the controller along with the events. Initialize must run
    // again before Buy, and a test that needs another answer must set it again.
    listener = RecordingListener();
  }
  void Initialize() {
    // The answer comes in a later frame, hence the step. One step is enough only while no longer
    // answer delay is set.
    service->Initialize(&listener, configuration);
    world.Step();
  }
  void Buy(const std::string& id) {
    listener.controller->InitiatePurchase(id);
    world.Step();
  }

  // Declared first, so the world exists before the service is created and is destroyed after it.
  engine::testing::World world;
  std::shared_ptr<engine::MemoryStore> store = std::make_shared<engine::MemoryStore>();
  // Must follow `store`, because members are initialised in declaration order and this initialiser
  // reads it.
  std::shared_ptr<PurchasingService> service = PurchasingService::Create(store);
  ConfigurationBuilder configuration;
  RecordingListener listener;
};

TEST_F(PurchasingServiceTest, InitializesOnALaterFrameAndDescribesTheConfiguredProducts) {
  // The fixture has already added gems_1 and gems_2, so remove_ads becomes the third product, at
  // index 2, and the second gems_1 adds no entry.
  configuration.AddProduct("remove_ads", ProductType::NonConsumable).AddProduct("gems_1", ProductType::Consumable);
  service->SetCatalogue({{"gems_1", {"500 Gems", "$0.99", "USD", 0.99}, true},
                         {"gems_2", {"1200 Gems", "$1.99", "USD", 1.99}, false}});
  service->Initialize(&listener, configuration);
  // Initialize itself must not call the listener; the answer needs the step that follows.
  EXPECT_TRUE(listener.events.empty());
  world.Step();
  ASSERT_EQ(listener.events, std::vector<std::string>{"initialized"});
  const std::vector<Product> products = listener.controller->AllProducts();
  ASSERT_EQ(products.size(), 3u);  // a repeated id is asked for once
  EXPECT_EQ(products[0].metadata.localizedTitle, "500 Gems");
  EXPECT_TRUE(products[0].availableToPurchase);
  EXPECT_FALSE(products[1].availableToPurchase);  // listed, not offered
  EXPECT_EQ(products[2].definition.type, ProductType::NonConsumable);
  EXPECT_EQ(products[2].metadata.localizedPriceString, "$0.99");  // unlisted: the default offer
  EXPECT_FALSE(listener.controller->WithId("unknown"));

  // Takes effect on the next query, without another initialisation: the controller already held
  // now reports remove_ads as unavailable.
  service->SetOffersUnlisted(false);
  EXPECT_FALSE(listener.controller->WithId("remove_ads")->availableToPurchase);
}

TEST_F(PurchasingServiceTest, InitializationFailures) {
  // Scripts a single failure, so the two later attempts fail on the service's own check of the
  // products.
  service->FailNextInitializations(1, InitializationFailureReason::AppNotKnown);
  Initialize();
  service->Initialize(&listener, ConfigurationBuilder());  // nothing to offer
  world.Step();
  // An empty catalogue alone would leave the default offer for unlisted products, so both settings
  // are needed before gems_1 and gems_2 count as not offered.
  service->SetOffersUnlisted(false);
  service->SetCatalogue({});
  Initialize();
  EXPECT_EQ(listener.events, (std::vector<std::string>{
                                 "init failed AppNotKnown: The store cannot be reached: AppNotKnown",
                                 "init failed NoProductsAvailable: None of the configured products is offered",
                                 "init failed NoProductsAvailable: None of the configured products is offered"}));
  // Failed attempts are counted too.
  EXPECT_EQ(service->InitializeCount(), 3);
}

TEST_F(PurchasingServiceTest, EveryScriptedFailureIsReportedWithItsReasonAndKeepsNothing) {
  Initialize();
  const std::vector<std::pair<PurchaseOutcome, std::string>> cases = {
      {PurchaseOutcome::PurchasingUnavailable, "PurchasingUnavailable"},
      {PurchaseOutcome::ExistingPurchasePending, "ExistingPurchasePending"},
      {PurchaseOutcome::ProductUnavailable, "ProductUnavailable"},
      {PurchaseOutcome::SignatureInvalid, "SignatureInvalid"},
      {PurchaseOutcome::UserCancelled, "UserCancelled"},
      {PurchaseOutcome::PaymentDeclined, "PaymentDeclined"},
      {PurchaseOutcome::DuplicateTransaction, "DuplicateTransaction"},
      {PurchaseOutcome::Unknown, "Unknown"},
  };
  for (const auto& [outcome, reason] : cases) {
    // The whole list is compared each round, so the previous round's events, and "initialized"
    // before the first, have to go.
    listener.events.clear();
    // Queued for the one purchase that follows; each round queues its own outcome.
    service->QueuePurchaseOutcome(outcome);
    Buy("gems_1");
    EXPECT_EQ(listener.events, std::vector<std::string>{"failed gems_1 " + reason}) << reason;
  }
  // A failure that left an entry behind would also spoil the next round, which would then report
  // ExistingPurchasePending instead of its scripted reason.
  EXPECT_TRUE(service->PendingPurchases().empty());
  EXPECT_TRUE(listener.delivered.empty());
}

TEST_F(PurchasingServiceTest, APaidPurchaseIsDeliveredUntilConfirmed) {
  Initialize();
  Buy("gems_1");
  ASSERT_EQ(listener.delivered.size(), 1u);
  const Product paid = listener.delivered[0];
  EXPECT_EQ(paid.transactionId, "txn_1");
  // Compared as exact text, so the order of the keys and the lack of spaces matter as well as the
  // values.
  EXPECT_EQ(paid.receipt, R"({"product_id":"gems_1","store":"TovakStore","transaction_id":"txn_1"})");
  EXPECT_EQ(listener.controller->WithId("gems_1")->transactionId, "txn_1");

  // Answered Pending: it is kept, and blocks a second purchase of the product.
  Buy("gems_1");
  EXPECT_EQ(listener.events.back(), "failed gems_1 ExistingPurchasePending");
  Restart();
  Initialize();
  // Restart emptied the events, so both come from the new service. "initialized" has to come
  // first: the listener then holds its controller when the kept purchase arrives.
  EXPECT_EQ(listener.events, (std::vector<std::string>{"initialized", "purchase gems_1 txn_1"}));

  listener.controller->ConfirmPendingPurchase(listener.delivered[0]);
  EXPECT_TRUE(service->PendingPurchases().empty());
  EXPECT_EQ(service->ConfirmedTransactions(), std::vector<std::string>{"txn_1"});
  // A second restart shows that the confirmation reached the store and not just the old service's
  // memory.
  Restart();
  Initialize();
  EXPECT_TRUE(listener.delivered.empty());
  Buy("gems_1");
  // The refused second Buy used up no number: txn_1 was paid, the repeat was turned down, and the
  // next paid purchase is txn_2.
  EXPECT_EQ(listener.delivered.at(0).transactionId, "txn_2");  // ids are never reused
}

TEST_F(PurchasingServiceTest, ACompleteAnswerFinishesTheTransactionAtOnce) {
  listener.answer = PurchaseProcessingResult::Complete;
  Initialize();
  Buy("gems_1");
  // Not blocked by the first purchase, because the Complete answer left nothing pending.
  Buy("gems_1");
  EXPECT_EQ(service->ConfirmedTransactions(), (std::vector<std::string>{"txn_1", "txn_2"}));
  EXPECT_TRUE(service->PendingPurchases().empty());
}

TEST_F(PurchasingServiceTest, AConfirmationFromInsideTheDeliveryIsKept) {
  // Confirms the transaction and then still returns Pending, the default answer. That late answer
  // must not put the confirmed transaction back on the pending list.
  listener.onDeliver = [&](const Product& product) { listener.controller->ConfirmPendingPurchase(product); };
  Initialize();
  Buy("gems_1");
  EXPECT_EQ(service->ConfirmedTransactions(), std::vector<std::string>{"txn_1"});
  EXPECT_TRUE(service->PendingPurchases().empty());
}

TEST_F(PurchasingServiceTest, ConfirmingWhatIsNotPendingChangesNothing) {
  engine::testing::LogCapture log;
  Initialize();
  Buy("gems_1");
  Product stale = listener.delivered[0];
  // Only the transaction id is changed. The product still has txn_1 pending, so a matching product
  // id alone must not be enough to confirm.
  stale.transactionId = "txn_9";
  listener.controller->ConfirmPendingPurchase(stale);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Purchasing: nothing to confirm for gems_1 (transaction 'txn_9')"));
  EXPECT_EQ(service->PendingPurchases().size(), 1u);
}

TEST_F(PurchasingServiceTest, TheStoreRefusesWhatItCannotSell) {
  service->SetCatalogue({{"gems_1", {"500 Gems", "$0.99", "USD", 0.99}, true},
                         {"gems_2", {"1200 Gems", "$1.99", "USD", 1.99}, false}});
  Initialize();
  Buy("unknown");
  // gems_2 is configured but not offered, so its failure carries the product, whereas an id
  // outside the configuration gives a null one.
  Buy("gems_2");
  EXPECT_EQ(listener.events, (std::vector<std::string>{"initialized", "failed <none> ProductUnavailable",
                                                       "failed gems_2 ProductUnavailable"}));
  service->Disconnect(&listener);
  service->Initialize(&listener, configuration);  // answers next frame: not initialised meanwhile
  // Uses the controller kept from the first initialisation, before the step that would answer the
  // second.
  listener.controller->InitiatePurchase("gems_1");
  world.Step();
  // Two steps leave room for both the initialisation's answer and the refusal, which is expected
  // last.
  world.Step();
  EXPECT_EQ(listener.events.back(), "failed gems_1 PurchasingUnavailable");
}

TEST_F(PurchasingServiceTest, APendingPaymentDeliversNothingAndBlocksTheProduct) {
  // Stays in force for later purchases, unlike a queued outcome: gems_1 and gems_2 both become
  // pending payments under it.
  service->SetPurchaseOutcome(PurchaseOutcome::Pending);
  Initialize();
  Buy("gems_1");
  EXPECT_EQ(listener.events, std::vector<std::string>{"initialized"});
  ASSERT_EQ(service->PendingPurchases().size(), 1u);
  EXPECT_TRUE(service->PendingPurchases()[0].deferred);
  Buy("gems_1");
  EXPECT_EQ(listener.events.back(), "failed gems_1 ExistingPurchasePending");
  Buy("gems_2");  // another product is not blocked

  // Settled while the game runs: delivered like any paid purchase.
  EXPECT_EQ(service->SettlePendingPayments(PurchaseOutcome::Success), 2);
  world.Step();
  EXPECT_EQ(listener.events.back(), "purchase gems_2 txn_2");
  EXPECT_EQ(listener.delivered.size(), 2u);
  EXPECT_FALSE(listener.delivered[0].receipt.empty());
}

TEST_F(PurchasingServiceTest, APendingPaymentIsSettledAtTheNextStartByTheOutcomeThen) {
  service->SetPurchaseOutcome(PurchaseOutcome::Pending);
  Initialize();
  Buy("gems_1");
  Buy("gems_2");
  Restart();  // still pending: stays
  // Has to be set before Initialize, since the start settles kept payments by the outcome then in
  // force, and a new service starts out with purchases succeeding.
  service->SetPurchaseOutcome(PurchaseOutcome::Pending);
  Initialize();
  EXPECT_EQ(service->PendingPurchases().size(), 2u);

  Restart();
  service->SetPurchaseOutcome(PurchaseOutcome::PaymentDeclined);
  Initialize();
  // The failures follow the initialisation, in the order in which the products were bought.
  EXPECT_EQ(listener.events, (std::vector<std::string>{"initialized", "failed gems_1 PaymentDeclined",
                                                       "failed gems_2 PaymentDeclined"}));
  EXPECT_TRUE(service->PendingPurchases().empty());
}

TEST_F(PurchasingServiceTest, RestoreDeliversTheUnconfirmedTransactionsAgain) {
  Initialize();
  Buy("gems_1");
  std::vector<std::pair<bool, std::string>> restores;
  auto record = [&](bool ok, const std::string& error) { restores.emplace_back(ok, error); };
  listener.extensions->GetAppleExtensions().RestoreTransactions(record);
  world.Step();
  // The same transaction twice: once from the purchase and once from the restore, as it was never
  // confirmed.
  EXPECT_EQ(listener.delivered.size(), 2u);
  service->FailNextRestores(1, "no account");
  listener.extensions->GetAppleExtensions().RestoreTransactions(record);
  world.Step();
  EXPECT_EQ(restores, (std::vector<std::pair<bool, std::string>>{{true, ""}, {false, "no account"}}));
  // Still two, because a failed restore reports its error and delivers nothing.
  EXPECT_EQ(listener.delivered.size(), 2u);
}

TEST_F(PurchasingServiceTest, AnswersWaitForTheDelayAndNeverReachADisconnectedListener) {
  service->SetAnswerDelayMs(500);
  service->Initialize(&listener, configuration);
  // With a delay of 500 ms, nothing may arrive at 400; the next 200 bring the total to 600, past
  // the delay.
  world.StepFor(400);
  EXPECT_TRUE(listener.events.empty());
  world.StepFor(200);
  EXPECT_EQ(listener.events, std::vector<std::string>{"initialized"});
  listener.controller->InitiatePurchase("gems_1");
  // Disconnects while the purchase is still waiting for its answer.
  service->Disconnect(&listener);
  world.StepFor(1000);
  EXPECT_TRUE(listener.delivered.empty());
  EXPECT_EQ(service->PendingPurchases().size(), 1u);  // paid all the same: delivered at the next start
  EXPECT_THROW(service->SetAnswerDelayMs(-1), std::invalid_argument);
}

TEST_F(PurchasingServiceTest, AnUnreadableKeptListIsSetAsideAndIdsStayUnique) {
  engine::testing::LogCapture log;
  // The text breaks off inside an object, so it cannot be parsed as JSON.
  store->SetString("pending_purchases", "[{\"transaction_id\":");
  // Create alone reads the kept list; the copy and the warning checked below appear without any
  // Initialize.
  auto broken = PurchasingService::Create(store);
  EXPECT_TRUE(broken->PendingPurchases().empty());
  EXPECT_EQ(store->GetString("pending_purchases_unreadable"), "[{\"transaction_id\":");
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);

  // The counter lost, a kept transaction still pushes the next id past its own.
  store->SetString("pending_purchases",
                   R"([{"transaction_id":"txn_7","product_id":"gems_1","receipt":"r","deferred":false}])");
  // Without the stored counter, the next number has to come from the kept txn_7, which makes it 8.
  store->DeleteKey("next_transaction");
  service = PurchasingService::Create(store);
  // With nothing listed, gems_2 can still be bought through the default offer for unlisted
  // products.
  service->SetCatalogue({});
  Initialize();
  EXPECT_EQ(listener.events.back(), "purchase gems_1 txn_7");
  Buy("gems_2");
  EXPECT_EQ(listener.delivered.back().transactionId, "txn_8");
}

TEST(PurchaseOutcomeTest, NamesReadBackAndOnlyThem) {
  for (const std::string_view name : {"success", "pending", "purchasing-unavailable", "existing-purchase-pending",
                                      "product-unavailable", "signature-invalid", "user-cancelled", "payment-declined",
                                      "duplicate-transaction", "unknown"}) {
    const std::optional<PurchaseOutcome> outcome = ParsePurchaseOutcome(name);
    // Has to be an ASSERT, since the lines below dereference the outcome.
    ASSERT_TRUE(outcome) << name;
    EXPECT_EQ(PurchaseOutcomeName(*outcome), name);
    // An outcome that has no failure reason skips the mapping back; the others must return to the
    // same outcome.
    if (const auto reason = FailureReasonOf(*outcome)) {
      EXPECT_EQ(FailingWith(*reason), *outcome);
    }
  }
  // Parsing is case-sensitive, and an empty name is not taken for a default.
  EXPECT_FALSE(ParsePurchaseOutcome("Success"));
  EXPECT_FALSE(ParsePurchaseOutcome(""));
  // The same names in the same order as the list above, joined by '|'.
  EXPECT_EQ(PurchaseOutcomeChoices(),
            "success|pending|purchasing-unavailable|existing-purchase-pending|product-unavailable|signature-invalid|"
            "user-cancelled|payment-declined|duplicate-transaction|unknown");
}

}  // namespace
}  // namespace tovak::sdk::purchasing
