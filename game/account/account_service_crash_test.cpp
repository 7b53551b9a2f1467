// A child process that spends, grants and saves the player's bag and inventory on the app's SQLite store
// is killed at random points; the reopened store is readable and holds everything saved before the kill.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_test_util.h"
#include "engine/prefs/sqlite_store.h"
#include "engine/testing/kill_harness.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"
#include "game/account/account_events.h"
#include "game/account/account_service.h"
#include "game/account/prefs_inventory_service.h"
#include "game/account/inventory_events.h"
#include "game/account/prefs_keys.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/persistence/prefs_utils.h"

namespace tovak::game {
namespace {

constexpr int64_t kGrant = 10;
constexpr int64_t kSpend = 3;

// Runs in the forked child until it is killed: each round grants and spends gems, writes the round ("scc")
// and the balance ("lrs") into the bag, saves both (synchronously or on the worker, at random), commits the
// store and reports the round on the pipe. The store also commits at the end of every frame, so a kill can
// land between the two services' saves. Plain exit codes; no test macros here.
// What the child reports after each round: the round and the gems held after it, as they were saved.
struct SavedRound {
  int64_t round = 0;
  int64_t gems = 0;
};

[[noreturn]] void SpendGrantAndSaveUntilKilled(const std::filesystem::path& file, engine::testing::ChildReporter& reporter,
                                               uint32_t seed) {
  PrefsUtils::ClearCacheForTests();  // the parent's cache is no part of this process's run
  EventBus::ClearAllSubscribersForTests();
  std::shared_ptr<engine::SqliteStore> store = engine::SqliteStore::Open(file);
  if (!store) _exit(10);
  engine::Prefs::SetStore(store);
  engine::testing::World world;
  engine::Prefs::AttachTo(world.GetEngine());
  PrefsAccountService bag;
  PrefsInventoryService inventory;
  auto bagLoaded = bag.InitializeAsync({});
  auto inventoryLoaded = inventory.InitializeAsync();
  if (!world.StepUntil([&] { return bagLoaded.IsCompleted() && inventoryLoaded.IsCompleted(); })) _exit(11);
  std::mt19937 random(seed);
  for (int64_t round = bag.TryGetProperty<int64_t>("scc", 0) + 1;; ++round) {
    const GemPurchasedEvent granted({ProductItem(ProductType::Gem, kGrant)}, EconomyPlace::Play);
    if (!inventory.CreateOperation().AddItems(granted.Items).WithReason(granted).ExecuteAsync().Result()) _exit(12);
    Raise(PlayerDataUpdateRequestEvent("scc", round));
    if (random() % 3 == 0) world.Step();  // a frame-end commit with the round half done
    const GemSpentEvent spent({ProductItem(ProductType::Gem, kSpend)}, EconomyPlace::Play);
    if (!inventory.CreateOperation().SubtractItems(spent.Items).WithReason(spent).ExecuteAsync().Result()) _exit(13);
    Raise(PlayerDataUpdateRequestEvent("lrs", inventory.GetProductValue(ProductType::Gem)));
    const bool isSync = random() % 2 == 0;
    auto bagSaved = bag.Save(isSync, {});
    auto inventorySaved = inventory.Save(isSync, {});
    if (!world.StepUntil([&] { return bagSaved.IsCompleted() && inventorySaved.IsCompleted(); })) _exit(14);
    if (!bagSaved.IsCompletedSuccessfully() || !inventorySaved.IsCompletedSuccessfully()) _exit(15);
    if (!engine::Prefs::Save()) _exit(16);
    // The bag and the inventory are two stored texts saved one after the other: a kill between their
    // commits leaves the inventory a round behind the bag, so what was saved is reported as it stands.
    reporter.Report(SavedRound{round, inventory.GetProductValue(ProductType::Gem)});
  }
}

TEST(AccountServiceCrashTest, AKillWhileSpendingGrantingAndSavingLosesNothingSaved) {
  Bootstrapper::Initialize();
  RegisterAccountEvents();
  engine::prefs_test::TempDir dir;
  const auto file = dir / "app.prefs.sqlite";
  int64_t reported = 0;      // the last round reported as saved
  int64_t reportedGems = 0;  // the gems held after it
  engine::testing::RunKillRounds<SavedRound>(
      {.seed = 20241227u, .rounds = 6, .minReports = 1, .maxReports = 25},
      [&](engine::testing::ChildReporter& reporter, uint32_t childSeed) {
        SpendGrantAndSaveUntilKilled(file, reporter, childSeed);
      },
      [&](const SavedRound& saved) {
        reported = saved.round;
        reportedGems = saved.gems;
      },
      [&](int attempt, const std::string& ended) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        EXPECT_EQ(ended, "") << "the child stopped by itself";
        {
          engine::prefs_test::RawDb raw(file);
          EXPECT_EQ(raw.Column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
        }
        // The app restarts on the same file.
        engine::testing::LogCapture log;
        std::shared_ptr<engine::SqliteStore> store = engine::SqliteStore::Open(file);
        if (!store) {
          ADD_FAILURE() << "the file does not open again";
          return false;
        }
        engine::Prefs::SetStore(store);
        PrefsUtils::ClearCacheForTests();
        EventBus::ClearAllSubscribersForTests();
        {
          engine::testing::World world;
          PrefsAccountService bag;
          PrefsInventoryService inventory;
          world.Run(bag.InitializeAsync({}));
          world.Run(inventory.InitializeAsync());
          const int64_t gems = inventory.GetProductValue(ProductType::Gem);
          const int64_t bagRound = bag.TryGetProperty<int64_t>("scc", 0);
          EXPECT_GE(bagRound, reported) << "the bag lost a saved round";
          EXPECT_EQ(gems % (kGrant - kSpend), 0) << "a save caught an operation half applied";
          EXPECT_GE(gems, reportedGems) << "the inventory lost saved gems";
          EXPECT_GE(bag.TryGetProperty<int64_t>("lrs", 0), reportedGems) << "the bag lost a saved balance";
        }
        EXPECT_FALSE(engine::Prefs::HasKey(PrefsKeys::Account::PropertiesBackup));
        EXPECT_FALSE(engine::Prefs::HasKey(PrefsKeys::Inventory::OwnedProductsBackup));
        EXPECT_EQ(log.Lines().size(), 0u) << "the stored texts read back without a complaint";
        engine::Prefs::SetStore(nullptr);
        PrefsUtils::ClearCacheForTests();
        return !::testing::Test::HasFailure();
      });
  EXPECT_GT(reported, 0);
}

}  // namespace
}  // namespace tovak::game
