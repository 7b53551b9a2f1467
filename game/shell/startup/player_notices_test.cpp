/*
 * Checks that failed purchases and damaged store files reach the player as info boxes over the
 * main menu, and that a payment left pending is granted once at start-up. The tests drive a
 * started app step by step, wait for a menu to appear, let navigation settle, then read the box's
 * localization keys and accept it. State that the app reads while starting, such as stored
 * payments and damage reports, has to be in place before the app is made.
 */
#include "game/shell/menus/purchase_failure_notice.h"
#include "game/shell/menus/damaged_store_notice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/prefs/memory_store.h"
#include "engine/prefs/store_recovery.h"
#include "game/services/iap/iap_manager.h"
#include "game/shell/menus/info_box.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/startup/started_app_test_util.h"
#include "sdk/purchasing/purchasing_service.h"

namespace tovak::game {
namespace {

using sdk::purchasing::PurchaseOutcome;
using sdk::purchasing::PurchasingService;
using testing::StartedApp;

// One product worth 500, the amount the pending-payment test expects on top of the welcome
// balance.
const char* kCatalogue = R"({"products":[{"productId":"gems_1","items":[{"product_type":0,"value":500}],"places":["store"]}]})";

// Waits for menu navigation to end, then takes one more step so work due on the following frame is
// done too. Returns false when navigation is still running at the limit, and callers assert on it
// because a box read mid-transition may not be filled yet.
bool Settle(StartedApp& app) {
  const bool settled = app.run.StepUntil([] { return !MenuManager::Service()->IsNavigating(); }, 200);
  app.run.Step();
  return settled;
}

// Every way a purchase can fail reaches the player as the info box with its reason, over the screen as
// it was; the gems stay as they were.
TEST(PurchaseNoticesTest, EveryFailedPurchaseOpensTheInfoBoxWithItsReason) {
  struct Case {
    PurchaseOutcome outcome;
    const char* key;
  };
  const Case cases[] = {
      {PurchaseOutcome::PurchasingUnavailable, "PURCHASE_FAILED.PURCHASING_UNAVAILABLE"},
      {PurchaseOutcome::ProductUnavailable, "PURCHASE_FAILED.PRODUCT_UNAVAILABLE"},
      {PurchaseOutcome::SignatureInvalid, "PURCHASE_FAILED.SIGNATURE_INVALID"},
      {PurchaseOutcome::UserCancelled, "PURCHASE_FAILED.USER_CANCELLED"},
      {PurchaseOutcome::PaymentDeclined, "PURCHASE_FAILED.PAYMENT_DECLINED"},
      {PurchaseOutcome::DuplicateTransaction, "PURCHASE_FAILED.DUPLICATE_TRANSACTION"},
      {PurchaseOutcome::Unknown, "PURCHASE_FAILED.UNKNOWN"},
      {PurchaseOutcome::ExistingPurchasePending, "PURCHASE_FAILED.EXISTING_PURCHASE_PENDING"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // A new app for each outcome, so no open box, queued outcome or balance carries over to the
    // next case.
    StartedApp app({{"iap_products", kCatalogue}});
    ASSERT_TRUE(app.started);
    // The purchase below needs the loaded store. Bought earlier, it could fail for that reason
    // instead of the queued one.
    ASSERT_TRUE(app.run.StepUntil([] { return IAPManager::Instance().IsStoreLoaded(); }, 600));
    // Read after start-up, so the welcome grant is already in it and a difference later can only
    // come from the purchase.
    const int64_t gems = app.Account().SoftCurrencyBalance();
    // Queued before the purchase starts, since the purchase takes its outcome from here.
    PurchasingService::DefaultInstance()->QueuePurchaseOutcome(c.outcome);
    IAPManager::Instance().Purchase("gems_1");
    ASSERT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::InfoBox; }, 100));
    ASSERT_TRUE(Settle(app));
    auto* box = dynamic_cast<InfoBox*>(MenuManager::Service()->GetMenu(MenuType::InfoBox));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->titleLocalizeEvent->StringReference().entry, "PURCHASE_FAILED.TITLE");
    EXPECT_EQ(box->descriptionLocalizeEvent->StringReference().entry, c.key);
    EXPECT_EQ(app.Account().SoftCurrencyBalance(), gems);
    // Accepting has to lead back to the main menu, which shows that the box was opened over it and
    // did not replace it.
    box->OnAcceptBtnClicked();
    ASSERT_TRUE(Settle(app));
    EXPECT_EQ(app.CurrentMenu(), MenuType::Main);
  }
}

// A payment left pending by an earlier run is settled as the main menu shows, not once the online
// services are up: the store loads with the start-up.
TEST(PurchaseNoticesTest, APendingPaymentOfAnEarlierRunIsSettledAndGrantedAtStartUp) {
  // The welcome balance is measured on an app without pending payments rather than written as a
  // number, so a changed default grant does not break the test. The inner block ends that app
  // before the second one starts.
  int64_t welcome = 0;
  {
    StartedApp plain({{"iap_products", kCatalogue}});
    ASSERT_TRUE(plain.started);
    welcome = plain.Account().SoftCurrencyBalance();
  }
  // The store plays the part of the earlier run's saved data: one deferred transaction for the
  // product, not yet confirmed.
  auto kept = std::make_shared<engine::MemoryStore>();
  kept->SetString("pending_purchases",
                  R"([{"transaction_id":"txn_1","product_id":"gems_1","receipt":"","deferred":true}])");
  // The service over the prepared store is installed by the set-up function passed to the app, so
  // the start-up finds the pending payment when it loads the store.
  StartedApp app([&] { PurchasingService::SetDefaultInstance(PurchasingService::Create(kept)); },
                 {{"iap_products", kCatalogue}});
  ASSERT_TRUE(app.started);
  // Well before the online start-up, which begins a second after the main menu shows.
  EXPECT_TRUE(app.run.StepUntil([&] { return app.Account().SoftCurrencyBalance() == welcome + 500; }, 5));
  EXPECT_TRUE(app.run.StepUntil([&] { return PurchasingService::DefaultInstance()->PendingPurchases().empty(); }, 200))
      << "confirmed once the grant is saved";
  // Five seconds take the run past the online start-up. A second grant of the same payment would
  // show here as the welcome balance plus 1000.
  app.run.StepFor(5000);
  EXPECT_EQ(app.Account().SoftCurrencyBalance(), welcome + 500);
  EXPECT_EQ(PurchasingService::DefaultInstance()->InitializeCount(), 1) << "the online start-up does not load it again";
}

// A store found damaged before the engine ran is told once the main menu shows, in the player's
// language, once per damaged file and one box at a time.
TEST(DamagedStoreNoticeTest, EachDamagedFileIsToldOnceOverTheMainMenuOneBoxAtATime) {
  // With no listener set, the reports below arrive as they would before the engine runs.
  engine::DamagedStoreReports::SetListener(nullptr);
  engine::DamagedStoreReports::Report({"the saved data", "/data/corvane.prefs.sqlite", "/data/kept-1", "not a database"});
  engine::DamagedStoreReports::Report({"the remote configuration's cache", "/data/corvane.remoteconfig.sqlite",
                                       "/data/kept-2", "not a database"});
  // The same file as the first report, kept under another path. Three reports therefore give two
  // boxes, because a file is told once whatever copy was kept.
  engine::DamagedStoreReports::Report({"the saved data", "/data/corvane.prefs.sqlite", "/data/kept-3", "not a database"});
  StartedApp app;
  ASSERT_TRUE(app.started);
  // The keys stand in the order the files were reported, and the second box may open only after
  // the first is accepted.
  for (const char* key : {"DAMAGED_STORE.SAVED_DATA", "DAMAGED_STORE.CACHE"}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::InfoBox; }, 100));
    ASSERT_TRUE(Settle(app));
    auto* box = dynamic_cast<InfoBox*>(MenuManager::Service()->GetMenu(MenuType::InfoBox));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->titleLocalizeEvent->StringReference().entry, "DAMAGED_STORE.TITLE");
    EXPECT_EQ(box->descriptionLocalizeEvent->StringReference().entry, key);
    box->OnAcceptBtnClicked();
    // Gives the next box time to open before settling, so the next round, or the final check, does
    // not read the menu between two boxes.
    app.run.StepFor(500);
    ASSERT_TRUE(Settle(app));
  }
  app.run.StepFor(2000);
  EXPECT_EQ(app.CurrentMenu(), MenuType::Main) << "the file told already is not told again";
}

}  // namespace
}  // namespace tovak::game
