// Store purchases end to end: the grant, its record, the commit to disk, the confirmation to the store and
// the report to analytics, over the app's SQLite store and a restart.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/prefs/memory_store.h"
#include "engine/prefs/prefs_test_util.h"
#include "engine/prefs/sqlite_store.h"
#include "engine/testing/log_capture.h"
#include "game/account/player_data_keys.h"
#include "game/account/purchase_test_util.h"
#include "game/foundation/events/event_bus.h"
#include "sdk/analytics/record_sink.h"

namespace tovak::game {
namespace {

using engine::LogLevel;
using purchase_test::ObservedStore;
using purchase_test::PurchaseRun;

// The app's file as a restart would read it: the gems of "owned_products" and the bag's "gtx".
struct OnDisk {
  // Stays 0 when the record or its "Gem" entry is absent, so a default OnDisk describes a file
  // without any grant.
  int64_t gems = 0;
  // Transaction ids in their stored order; the defaulted comparison takes order and repeats into
  // account.
  std::vector<std::string> granted;
  friend bool operator==(const OnDisk&, const OnDisk&) = default;
  // GoogleTest finds this through argument-dependent lookup and uses it to print both sides of a
  // failed comparison.
  friend void PrintTo(const OnDisk& disk, std::ostream* out) {
    *out << disk.gems << " gems, granted " << ::testing::PrintToString(disk.granted);
  }
};

// A stored value is JSON inside JSON: the outer object's "d" is a string that must be parsed
// again. For example {"d":"{\"gtx\":[\"txn_1\"]}"} gives {"gtx":["txn_1"]}. A missing row gives an
// empty object, so callers can test for members without a special case.
nlohmann::json StoredRecord(engine::prefs_test::RawDb& raw, const std::string& key) {
  const auto row = raw.Row(key);
  if (!row) return nlohmann::json::object();
  return nlohmann::json::parse(nlohmann::json::parse(row->second).at("d").get<std::string>());
}

// Reads through a database handle of its own, not through the running account, so gems that are
// only in memory or in an open transaction do not show.
OnDisk ReadOnDisk(const std::filesystem::path& file) {
  engine::prefs_test::RawDb raw(file);
  OnDisk disk;
  const nlohmann::json products = StoredRecord(raw, "owned_products");
  if (products.contains("Gem")) disk.gems = products["Gem"]["value"];
  const nlohmann::json bag = StoredRecord(raw, "user_properties");
  if (bag.contains("gtx")) disk.granted = bag["gtx"].get<std::vector<std::string>>();
  return disk;
}

// The members stand for what outlives the app's process: its file, the purchasing store and what
// the two sinks recorded. A restart is the end of one PurchaseRun followed by another Start() on
// the same members.
class AccountPurchaseTest : public ::testing::Test {
 protected:
  // A run on the app's file and the kept purchasing store; `onStoreSave` sees every save of the latter.
  std::unique_ptr<PurchaseRun> Start(std::function<void(bool)> onStoreSave = [](bool) {}) {
    // The app's file is opened anew for each run, while the observer is a new wrapper around the
    // same purchasing store, so pending transactions carry over.
    return std::make_unique<PurchaseRun>(engine::SqliteStore::Open(appFile),
                                         std::make_shared<ObservedStore>(purchasingStore, std::move(onStoreSave)),
                                         analytics, attribution);
  }

  // Must stay above appFile, whose initializer uses it.
  engine::prefs_test::TempDir dir;
  const std::filesystem::path appFile = dir / "app.prefs.sqlite";
  std::shared_ptr<engine::MemoryStore> purchasingStore = std::make_shared<engine::MemoryStore>();
  std::shared_ptr<sdk::analytics::MemorySink> analytics = std::make_shared<sdk::analytics::MemorySink>();
  std::shared_ptr<sdk::analytics::MemorySink> attribution = std::make_shared<sdk::analytics::MemorySink>();
};

TEST_F(AccountPurchaseTest, APurchaseIsConfirmedOnlyOnceItsGrantAndItsRecordAreOnDisk) {
  // Declared before the run because the callback holds it by reference and may be called as long
  // as the run lives.
  std::vector<OnDisk> atStoreSaves;  // what the app's file held whenever the store kept its transactions
  auto run = Start([&](bool saved) {
    if (!saved) atStoreSaves.push_back(ReadOnDisk(appFile));
  });
  run->world.Step();
  run->BuyNext();
  ASSERT_TRUE(run->Settle());
  EXPECT_EQ(run->service->ConfirmedTransactions(), std::vector<std::string>{"txn_1"});
  ASSERT_EQ(atStoreSaves.size(), 2u);  // the purchase, then its confirmation
  // This snapshot proves the order: when the confirmation was being saved, the gems and the
  // transaction id were already in the file. A read after Settle() could not tell which came
  // first.
  EXPECT_EQ(atStoreSaves[1], (OnDisk{purchase_test::kSmallGems, {"txn_1"}}));
  EXPECT_EQ(purchase_test::AttributedTransactions(attribution->Records()), std::vector<std::string>{"txn_1"});
}

TEST_F(AccountPurchaseTest, AGrantCommittedButNotConfirmedIsConfirmedAfterARestartWithoutASecondGrant) {
  {
    // The inner scope ends the run, which is how the test stops the app halfway.
    auto run = Start();
    run->world.Step();
    run->BuyNext();
    // Stepping stops as soon as the gems show in the file, which catches the run between its
    // commit and its confirmation. After 100 steps without them the test fails.
    ASSERT_TRUE(run->world.StepUntil([&] { return ReadOnDisk(appFile).gems > 0; }, 100));
    EXPECT_TRUE(run->service->ConfirmedTransactions().empty());  // the run ends before its confirmation
  }
  auto restarted = Start();
  ASSERT_TRUE(restarted->Settle());
  EXPECT_EQ(restarted->service->ConfirmedTransactions(), std::vector<std::string>{"txn_1"});
  // A second grant would show here as twice the amount.
  EXPECT_EQ(restarted->account.SoftCurrencyBalance(), purchase_test::kSmallGems);
  // Both runs report to the same sink, so the count covers the time before and after the restart.
  EXPECT_EQ(purchase_test::PurchaseEvents(analytics->Records()), 1u);
  EXPECT_EQ(purchase_test::AttributedTransactions(attribution->Records()), std::vector<std::string>{"txn_1"});
}

// A chain purchase stored before the store was asked is claimed with the purchase's grant, also when the
// store answers only in the next run: the step's rewards and the chain's progress beside the product's
// gems, the record gone, all in the commit that precedes the confirmation.
TEST_F(AccountPurchaseTest, AStoredChainPurchaseIsClaimedOnceWithItsGrantAfterARestart) {
  {
    auto run = Start();
    run->world.Step();
    EndlessChainPendingPurchase pending;
    pending.Step.ClaimType = ClaimType::Purchase;
    pending.Step.ProductId = "gems_small";
    pending.Step.Rewards = {ProductItem(ProductType::Gem, 300)};
    pending.TotalCount = 3;
    Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::EndlessChainPendingPurchase), nlohmann::json(pending)));
    // The pending step has to be saved before BuyNext(), since the next run can learn of it only
    // from the file.
    run->account.SaveData(true);
    run->BuyNext();
    run->world.Step();
    // One step leaves the purchase known to the service but unconfirmed, so the grant and the
    // claim are left to the next run.
    EXPECT_EQ(run->service->PendingPurchases().size(), 1u);
    EXPECT_TRUE(run->service->ConfirmedTransactions().empty());
  }
  auto restarted = Start();
  ASSERT_TRUE(restarted->Settle());
  EXPECT_EQ(restarted->service->ConfirmedTransactions(), std::vector<std::string>{"txn_1"});
  EXPECT_EQ(restarted->account.SoftCurrencyBalance(), purchase_test::kSmallGems + 300);
  // Index 0 is the first step of the three, so the claim moved the chain by one step only.
  EXPECT_EQ(restarted->account.EndlessChainUsage().LastClaimedStepIndex, 0);
  EXPECT_FALSE(restarted->account.PendingChainPurchase().has_value());
  // The same sum as in memory: the step's 300 gems were committed too, not just added to the
  // balance.
  EXPECT_EQ(ReadOnDisk(appFile).gems, purchase_test::kSmallGems + 300);
}

TEST_F(AccountPurchaseTest, AGrantWhoseCommitFailsIsNotConfirmedAndIsGrantedOnceAfterARestart) {
  // A trigger needs an existing table, so the table is made by hand before the store opens the
  // file. The trigger aborts just the insert of 'owned_products' with the error 'disk full'; rows
  // with other keys pass it.
  engine::prefs_test::RawDb(appFile).Exec(
      "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
      "PRAGMA user_version = 1;"
      "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'owned_products' BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  {
    // Declared before the run, so that it captures from the start-up on and is still there when
    // the run ends.
    engine::testing::LogCapture log;
    auto run = Start();
    run->world.Step();
    run->BuyNext();
    run->world.Step(5);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Purchase of 'gems_small' (transaction 'txn_1') stays pending: its grant "
                                              "could not be committed"));
    EXPECT_TRUE(run->service->ConfirmedTransactions().empty());
    EXPECT_EQ(run->service->PendingPurchases().size(), 1u);
    EXPECT_EQ(purchase_test::PurchaseEvents(analytics->Records()), 0u);  // reported once the grant is on disk
  }
  // The first run has ended by now, and without the trigger the same purchase can be committed.
  engine::prefs_test::RawDb(appFile).Exec("DROP TRIGGER refuse");
  auto restarted = Start();
  ASSERT_TRUE(restarted->Settle());
  EXPECT_EQ(restarted->service->ConfirmedTransactions(), std::vector<std::string>{"txn_1"});
  EXPECT_EQ(restarted->account.SoftCurrencyBalance(), purchase_test::kSmallGems);
  EXPECT_EQ(ReadOnDisk(appFile), (OnDisk{purchase_test::kSmallGems, {"txn_1"}}));
  // The sink held no purchase event after the first run, so this one comes from the restarted run.
  EXPECT_EQ(purchase_test::PurchaseEvents(analytics->Records()), 1u);
  EXPECT_EQ(purchase_test::AttributedTransactions(attribution->Records()), std::vector<std::string>{"txn_1"});
}

TEST_F(AccountPurchaseTest, AGrantTheInventoryRefusesIsNeitherRecordedNorConfirmed) {
  struct Case {
    std::string name;
    std::string product;
    // Gems given before the purchase; 0 skips that step.
    int64_t heldBefore;
    std::string why;
  };
  // In the second case the balance is 50 below the 64-bit limit and the product adds 100, so the
  // sum would pass the limit by 50.
  const std::vector<Case> cases = {
      {"a catalogue entry without items", "gems_empty", 0, "its catalogue entry grants nothing"},
      {"past the 64-bit limit", "gems_small", std::numeric_limits<int64_t>::max() - 50, "the inventory refused its items"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets empty stores of its own, so nothing carries over and the transaction is
    // 'txn_1' both times. The catalogue is given here because the first case needs a product with
    // an empty item list.
    PurchaseRun run(std::make_shared<engine::MemoryStore>(), std::make_shared<engine::MemoryStore>(), analytics, attribution,
                    R"([{"productId":"gems_small","items":[{"product_type":0,"value":100}]},
                        {"productId":"gems_empty","items":[]}])");
    if (c.heldBefore > 0) Raise(GemPurchasedEvent({ProductItem(ProductType::Gem, c.heldBefore)}, EconomyPlace::Play));
    run.world.Step();
    // Capture starts after the preparation, so the error found below comes from the purchase.
    engine::testing::LogCapture log;
    IAPManager::Instance().Purchase(c.product);
    run.world.Step(5);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Purchase of '" + c.product + "' (transaction 'txn_1') stays pending: " + c.why));
    EXPECT_TRUE(run.service->ConfirmedTransactions().empty());
    EXPECT_EQ(run.service->PendingPurchases().size(), 1u);
    EXPECT_TRUE(run.Granted().empty());
    // The balance must be exactly what it was: no part of the grant was added and the sum did not
    // wrap around.
    EXPECT_EQ(run.account.SoftCurrencyBalance(), c.heldBefore);
  }
}

}  // namespace
}  // namespace tovak::game
