/*
 * Exercises the store facade from loading to restoring against a scripted purchasing service. The
 * fixture records what the completion events deliver in loads and purchases, and the tests compare
 * these lists with the service's own counters and the captured log. Service answers arrive when
 * the world is stepped, so a test acts, steps and then checks. StartRun stands for a restart of
 * the game: the service keeps its pending purchases while the recorded lists begin empty.
 */
#include "game/services/iap/iap_manager.h"

#include <gtest/gtest.h>

#include "engine/testing/log_capture.h"
#include "game/foundation/text/culture.h"
#include "game/services/iap/iap_test_util.h"

namespace tovak::game {
namespace {

namespace purchasing = sdk::purchasing;
using engine::LogLevel;
using purchasing::InitializationFailureReason;
using purchasing::PurchaseOutcome;

class IAPManagerTest : public testing::IAPTest {};

// Works on the bare singleton without the fixture, so it resets the instance itself: first to be
// sure that none exists, and at the end to leave none for the next test.
TEST(IAPManagerInitTest, InstanceNeedsInitAndInitMakesOne) {
  IAPManager::ResetForTests();
  try {
    IAPManager::Instance();
    FAIL() << "no exception";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Call Init function first");
  }
  IAPManager::Init();
  IAPManager* first = &IAPManager::Instance();
  IAPManager::Init();
  EXPECT_EQ(&IAPManager::Instance(), first);
  IAPManager::ResetForTests();
}

TEST_F(IAPManagerTest, LoadRunsOnceUnlessForcedAndNotOffline) {
  engine::Application::MutableFacts().internetReachability = engine::NetworkReachability::NotReachable;
  Iap().Load();
  world.Step();
  EXPECT_FALSE(Iap().IsStoreLoadInProgress());
  // The offline call never reached the service, and no failed load was reported either: loads
  // stays empty.
  EXPECT_EQ(service->InitializeCount(), 0);
  EXPECT_TRUE(loads.empty());

  engine::Application::MutableFacts().internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
  Iap().Load();
  EXPECT_TRUE(Iap().IsStoreLoadInProgress());
  Iap().Load(true);  // a load runs already
  world.Step();
  // Two calls were made but one initialisation counted, so the forced call during the running load
  // was dropped and not queued.
  EXPECT_EQ(service->InitializeCount(), 1);
  EXPECT_TRUE(Iap().IsStoreLoaded());
  EXPECT_FALSE(Iap().IsStoreLoadInProgress());
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_TRUE(loads[0].IsSuccess());
  EXPECT_FALSE(loads[0].Error());
  EXPECT_EQ(loads[0].ErrorCode(), -1);
  EXPECT_EQ(loads[0].LanguageErrorMessageKey(), "GOOGLE_PLAY_CONNECTION_ERROR");
  EXPECT_EQ(loads[0].LanguageErrorTitleKey(), "CONNECT_ERROR_TITLE");

  Iap().Load();
  world.Step();
  // The unforced call on a loaded store is ignored, so the count is still 1.
  EXPECT_EQ(service->InitializeCount(), 1);

  // A forced load reloads: until the service answers, the store counts as not loaded.
  Iap().Load(true);
  EXPECT_FALSE(Iap().IsStoreLoaded());
  EXPECT_TRUE(Iap().IsStoreLoadInProgress());
  try {
    // Lookups depend on the current load and not on an earlier one: the store had loaded before,
    // yet the lookup throws until the reload is answered.
    Iap().GetProductByProductId("gems_1");
    FAIL() << "no exception";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "First LoadStore");
  }
  world.Step();
  EXPECT_TRUE(Iap().IsStoreLoaded());
  EXPECT_EQ(loads.size(), 2u);
}

TEST_F(IAPManagerTest, ProductLookupGivesOnlyOfferedProductsOfTheLoadedConfiguration) {
  // The catalogue and the configured products differ on purpose: remove_ads is listed but not yet
  // configured, while gems_2 is configured but not listed. A lookup needs both sides, so each of
  // them gives none after the first load.
  service->SetCatalogue({{"gems_1", {"500 Gems", "$0.99", "USD", 0.99}, true},
                         {"remove_ads", {"No Ads", "4,99 €", "EUR", 4.99}, true}});
  LoadStore();
  const std::optional<IAPProductTemplate> gems = Iap().GetProductByProductId("gems_1");
  ASSERT_TRUE(gems);
  EXPECT_EQ(gems->Title, "500 Gems");
  EXPECT_EQ(gems->FormatedPrice, "$0.99");
  EXPECT_EQ(gems->CurrencyCode, "USD");
  EXPECT_EQ(gems->ProductId, "gems_1");
  EXPECT_DOUBLE_EQ(gems->Price, 0.99);
  EXPECT_EQ(gems->Tax, 0.0f);
  EXPECT_EQ(gems->StoreName, "TovakStore");
  EXPECT_FALSE(Iap().GetProductByProductId("gems_2"));  // configured, the service does not list it
  EXPECT_FALSE(Iap().GetProductByProductId("unknown"));

  // Added after the load: offered only from the next (forced) load on.
  Iap().AddProduct("remove_ads", StoreProductType::NonConsumable);
  EXPECT_FALSE(Iap().GetProductByProductId("remove_ads"));
  Iap().Load(true);
  world.Step();
  // The dereference relies on the forced load having taken in the product added above.
  EXPECT_EQ(Iap().GetProductByProductId("remove_ads")->CurrencyCode, "EUR");
}

TEST_F(IAPManagerTest, AFailedLoadReportsTheReasonAndALaterLoadTriesAgain) {
  // The order matters: a case's index is also the error code expected for it, 0 for
  // PurchasingUnavailable up to 2 for AppNotKnown.
  const std::vector<std::pair<InitializationFailureReason, std::string>> cases = {
      {InitializationFailureReason::PurchasingUnavailable, "PurchasingUnavailable"},
      {InitializationFailureReason::NoProductsAvailable, "NoProductsAvailable"},
      {InitializationFailureReason::AppNotKnown, "AppNotKnown"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto& [reason, name] = cases[i];
    engine::testing::LogCapture log;
    service->FailNextInitializations(1, reason);
    // No force is needed after a failure, because the store still counts as not loaded.
    Iap().Load();
    world.Step();
    EXPECT_FALSE(Iap().IsStoreLoaded());
    EXPECT_FALSE(Iap().IsStoreLoadInProgress());
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"OnInitializeFailed , error: " + name +
                                                                   " , message: The store cannot be reached: " + name});
    ASSERT_EQ(loads.size(), i + 1);
    EXPECT_FALSE(loads[i].IsSuccess());
    // An optional compared with a string is equal only if it holds that value, so a missing error
    // fails here too.
    EXPECT_EQ(loads[i].Error(), name);
    EXPECT_EQ(loads[i].ErrorCode(), static_cast<int32_t>(i));
  }
  // Each scripted failure covered one initialisation and is used up, so this load succeeds without
  // further set-up.
  LoadStore();
  EXPECT_TRUE(loads.back().IsSuccess());
}

TEST_F(IAPManagerTest, ASuccessIsReportedOnceAndStaysPendingUntilConfirmed) {
  LoadStore();
  int starts = 0;
  const engine::Subscription subscription = Iap().OnPurchaseStart.Subscribe([&] {
    ++starts;
    // The check sits inside the handler because the count is 0 only at that moment; after Buy the
    // request has been made.
    EXPECT_EQ(service->PurchaseRequestCount(), 0);  // raised before the request
  });
  Buy("gems_1");
  EXPECT_EQ(starts, 1);
  ASSERT_EQ(purchases.size(), 1u);
  // This refers to an element of purchases, so it must not be used after StartRun, which empties
  // the list; the later checks index the list again.
  const PurchaseCompleteArgs& paid = purchases[0];
  EXPECT_TRUE(paid.IsSuccess());
  EXPECT_FALSE(paid.FailedReason());
  EXPECT_EQ(paid.ProductId(), "gems_1");
  EXPECT_TRUE(paid.IsProduction());
  EXPECT_EQ(paid.TransactionId(), "txn_1");
  EXPECT_EQ(paid.Receipt(), R"({"product_id":"gems_1","store":"TovakStore","transaction_id":"txn_1"})");
  EXPECT_EQ(service->PendingPurchases().size(), 1u);  // not finished until its granter says so

  // A reload delivers it again: not reported twice in one run.
  Iap().Load(true);
  // The size stays 1 although the service still holds the purchase as pending.
  world.Step();
  EXPECT_EQ(purchases.size(), 1u);

  // The next run gets it again, with the same transaction.
  StartRun();
  LoadStore();
  // One entry and not two: the list began empty again, and the load alone brought the purchase
  // back without a new Buy.
  ASSERT_EQ(purchases.size(), 1u);
  EXPECT_EQ(purchases[0].TransactionId(), "txn_1");

  // Confirming in the second run works with the redelivered arguments, so a granter need not keep
  // those of the first run.
  EXPECT_TRUE(Iap().ConfirmPendingPurchase(purchases[0]));
  EXPECT_EQ(service->ConfirmedTransactions(), std::vector<std::string>{"txn_1"});
  StartRun();
  LoadStore();
  // Once confirmed, the purchase is no longer delivered, so a further run reports nothing.
  EXPECT_TRUE(purchases.empty());
}

TEST_F(IAPManagerTest, ConfirmingWhatIsNotWaitingChangesNothing) {
  LoadStore();
  // The two paid purchases get txn_1 and txn_2 in this order; the third adds a failed completion
  // at index 2 without a transaction.
  Buy("gems_1");
  Buy("gems_2");
  Buy("gems_3");  // not offered: fails before any outcome
  ASSERT_EQ(purchases.size(), 3u);
  engine::testing::LogCapture log;
  EXPECT_TRUE(Iap().ConfirmPendingPurchase(purchases[1]));
  // The first confirmation used up the waiting purchase, so repeating it gives false.
  EXPECT_FALSE(Iap().ConfirmPendingPurchase(purchases[1]));
  // Both values exist, but not together: gems_1 was paid as txn_1. A match on the product alone is
  // not enough.
  EXPECT_FALSE(Iap().ConfirmPendingPurchase("gems_1", "txn_2"));
  EXPECT_FALSE(Iap().ConfirmPendingPurchase(purchases[2]));
  // Three refusals give three warnings in call order. The last one comes from the facade itself,
  // which stops a failed purchase before the wrapper sees it.
  EXPECT_EQ(log.Texts(LogLevel::Warning),
            (std::vector<std::string>{
                "ConfirmPendingPurchase: no purchase of gems_2 (transaction 'txn_2') is waiting to be confirmed",
                "ConfirmPendingPurchase: no purchase of gems_1 (transaction 'txn_2') is waiting to be confirmed",
                "ConfirmPendingPurchase: the failed purchase of gems_3 has nothing to confirm"}));
  EXPECT_EQ(service->ConfirmedTransactions(), std::vector<std::string>{"txn_2"});
  // The refused calls left txn_1 waiting, so it can still be confirmed.
  EXPECT_TRUE(Iap().ConfirmPendingPurchase(purchases[0]));
}

TEST_F(IAPManagerTest, EveryFailureReachesTheSubscribersAsAFailedCompletion) {
  LoadStore();
  const std::vector<PurchaseOutcome> outcomes = {
      PurchaseOutcome::PurchasingUnavailable, PurchaseOutcome::ExistingPurchasePending,
      PurchaseOutcome::ProductUnavailable,    PurchaseOutcome::SignatureInvalid,
      PurchaseOutcome::UserCancelled,         PurchaseOutcome::PaymentDeclined,
      PurchaseOutcome::DuplicateTransaction,  PurchaseOutcome::Unknown,
  };
  engine::testing::LogCapture log;
  for (PurchaseOutcome outcome : outcomes) {
    // Emptied in each round so that index 0 is the completion of the current outcome.
    purchases.clear();
    service->QueuePurchaseOutcome(outcome);
    // The same product can be bought in every round because a failed purchase leaves nothing
    // pending; otherwise the next round would end in ExistingPurchasePending.
    Buy("gems_1");
    ASSERT_EQ(purchases.size(), 1u) << purchasing::PurchaseOutcomeName(outcome);
    const PurchaseCompleteArgs& failed = purchases[0];
    EXPECT_FALSE(failed.IsSuccess());
    // The expected reason comes from the library's own mapping, so the test holds no second table
    // to keep in step.
    EXPECT_EQ(failed.FailedReason(), purchasing::FailureReasonOf(outcome));
    EXPECT_EQ(failed.ProductId(), "gems_1");
    EXPECT_FALSE(failed.Receipt());
    EXPECT_FALSE(failed.IsProduction());
    EXPECT_TRUE(failed.TransactionId().empty());
  }
  // A duplicate with nothing pending has nothing to finish: no grant, no confirmation.
  EXPECT_TRUE(service->ConfirmedTransactions().empty());
  EXPECT_TRUE(service->PendingPurchases().empty());
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);

  purchases.clear();
  Buy("unknown");  // the service supplies no product
  ASSERT_EQ(purchases.size(), 1u);
  // The failure carries no product, so the id that was asked for is not filled in.
  EXPECT_EQ(purchases[0].ProductId(), "");
  EXPECT_EQ(purchases[0].FailedReason(), PurchaseFailureReason::ProductUnavailable);
}

TEST_F(IAPManagerTest, APurchaseStartedWhileAnotherIsPendingFails) {
  LoadStore();
  Buy("gems_1");  // paid, waiting for its granter
  // The next purchase gets neither a success nor a failure for now, which is why the count below
  // is 1 after two calls to Buy.
  service->QueuePurchaseOutcome(PurchaseOutcome::Pending);
  Buy("gems_2");  // the payment stays pending: nothing to report yet
  ASSERT_EQ(purchases.size(), 1u);
  Buy("gems_1");
  Buy("gems_2");
  ASSERT_EQ(purchases.size(), 3u);
  // Both kinds of waiting block a new purchase: index 1 is gems_1, paid but not confirmed, and
  // index 2 is gems_2, whose payment is still open.
  EXPECT_EQ(purchases[1].FailedReason(), PurchaseFailureReason::ExistingPurchasePending);
  EXPECT_EQ(purchases[2].FailedReason(), PurchaseFailureReason::ExistingPurchasePending);
  EXPECT_EQ(purchases[2].ProductId(), "gems_2");

  // The pending payment clears: reported as a purchase like any other.
  service->SettlePendingPayments(PurchaseOutcome::Success);
  world.Step();
  // The three earlier completions stay and the settled payment adds the fourth, without another
  // Buy.
  ASSERT_EQ(purchases.size(), 4u);
  EXPECT_TRUE(purchases[3].IsSuccess());
  EXPECT_EQ(purchases[3].ProductId(), "gems_2");
}

TEST_F(IAPManagerTest, APurchaseBeforeTheStoreLoadedFailsAtOnce) {
  engine::testing::LogCapture log;
  // Purchase is called directly and the world is not stepped, so the failure has to arrive within
  // the call.
  Iap().Purchase("gems_1");
  ASSERT_EQ(purchases.size(), 1u);
  EXPECT_EQ(purchases[0].FailedReason(), PurchaseFailureReason::PurchasingUnavailable);
  // The refusal happens before the service is asked, so the id is the one passed in, unlike a
  // product the service does not know.
  EXPECT_EQ(purchases[0].ProductId(), "gems_1");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Purchase: the store is not loaded; gems_1 was not started"));
  EXPECT_EQ(service->PurchaseRequestCount(), 0);
}

TEST_F(IAPManagerTest, AThrowingSubscriberDoesNotStopTheOthers) {
  // Declared before the subscriptions, so it is destroyed after them and the handlers never hold a
  // dead reference.
  std::vector<std::string> calls;
  engine::SubscriptionSet subscriptions;
  subscriptions.Add(Iap().OnPurchaseCompleteEvent.Subscribe([&](IAPManager* sender, const PurchaseCompleteArgs&) {
    // Subscribers get the facade as sender, not the wrapper that raised the event underneath.
    EXPECT_EQ(sender, &Iap());
    // Recorded before the throw, so the list shows that this handler ran as well as the one after
    // it.
    calls.push_back("first");
    throw std::runtime_error("subscriber failed");
  }));
  subscriptions.Add(Iap().OnPurchaseCompleteEvent.Subscribe(
      [&](IAPManager*, const PurchaseCompleteArgs&) { calls.push_back("second"); }));
  subscriptions.Add(Iap().OnPurchaseStart.Subscribe([&] { throw std::runtime_error("start failed"); }));
  engine::testing::LogCapture log;
  Iap().Load();
  world.Step();
  Buy("gems_1");
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  // One exception comes from the start handler and one from the first completion handler. The
  // purchase went through despite the former, since the event is guarded before the wrapper is
  // called.
  EXPECT_EQ(log.Count(LogLevel::Exception), 2u);
}

TEST_F(IAPManagerTest, ASuccessWithoutSubscribersIsKeptForTheNextRun) {
  LoadStore();
  // Removes the fixture's recorder too, so the event is empty when the purchase completes and the
  // warning branch is taken.
  Iap().OnPurchaseCompleteEvent.Clear();
  engine::testing::LogCapture log;
  Buy("gems_1");
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "OnPurchaseComplete: nobody took the purchase of gems_1; it stays pending until the next start"));
  StartRun();
  LoadStore();
  // The purchase left unrecorded in the first run shows up here, delivered by the second run's
  // load.
  ASSERT_EQ(purchases.size(), 1u);
  EXPECT_EQ(purchases[0].ProductId(), "gems_1");
}

TEST_F(IAPManagerTest, RestoreOutsideApplePlatformsOnlyAnswersFalse) {
  LoadStore();
  engine::testing::LogCapture log;
  std::vector<bool> answers;
  Iap().RestorePurchases([&](bool ok) {
    answers.push_back(ok);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);  // called before the line
  });
  // Without a callback the call must still work and log its line, hence two log lines but a single
  // answer.
  Iap().RestorePurchases();
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_EQ(log.Texts(LogLevel::Error), (std::vector<std::string>{"Restore platform is not supported : Linux",
                                                                  "Restore platform is not supported : Linux"}));
}

TEST_F(IAPManagerTest, RestoreOnApplePlatformsAsksTheService) {
  engine::Application::MutableFacts().platform = "iOS";
  engine::testing::LogCapture log;
  std::vector<bool> answers;
  auto record = [&](bool ok) { answers.push_back(ok); };
  // The store is not loaded yet, so the callback gets false at once, with no step of the world.
  Iap().RestorePurchases(record);
  EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"RestorePurchases: the store is not loaded"});

  LoadStore();
  Buy("gems_1");
  Iap().RestorePurchases(record);
  world.Step();
  // Affects one restore only, the one that follows.
  service->FailNextRestores(1, "no account");
  Iap().RestorePurchases(record);
  world.Step();
  // In call order: refused before the load, restored, then failed by the service.
  EXPECT_EQ(answers, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(log.Texts(LogLevel::Warning), (std::vector<std::string>{"RestorePurchases continuing: True,errorMessage:",
                                                                    "RestorePurchases continuing: False,errorMessage:no account"}));
  EXPECT_EQ(purchases.size(), 1u);  // the restored transaction was reported already
}

TEST(IAPProductTemplateTest, TextFormUsesTheCurrentCulture) {
  const IAPProductTemplate product("500 Gems", "0,99 €", "EUR", "gems_1", 0.99, 0.0f, "TovakStore");
  Culture::SetCurrent("");
  // FormatedPrice is text from the store and is printed as given, while Price is a number and
  // follows the culture: 0,99 beside 0.99 in the same line. The zero tax prints without decimals.
  EXPECT_EQ(product.ToString(),
            "[IAPProductTemplate: Title=500 Gems, FormatedPrice=0,99 €, CurrencyCode=EUR, ProductId=gems_1, Price=0.99, "
            "Tax=0, StoreName=TovakStore]");
  Culture::SetCurrent("el-GR");
  // Under el-GR the same number gets a decimal comma, which looks like the separator between
  // fields, so the search text includes the start of the next field.
  EXPECT_NE(product.ToString().find("Price=0,99, Tax=0,"), std::string::npos);
  // Puts the culture back for later tests; the checks above are EXPECT and not ASSERT, so a failed
  // one still reaches this line.
  Culture::ResetCurrent();
}

}  // namespace
}  // namespace tovak::game
