// A child process buys gem products one after the other on the app's SQLite store and the purchasing
// stand-in's own file, with analytics and attribution written to their files, and is killed at a point
// the test draws: before or after a commit of either store (so also between a confirmation and the next
// frame's commit) or at the end of a frame. After each kill the app restarts on the files, and then every
// confirmed purchase has its gems, every unconfirmed one is granted exactly once, and analytics holds each
// transaction once.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/prefs/prefs_test_util.h"
#include "engine/prefs/sqlite_store.h"
#include "engine/testing/kill_harness.h"
#include "game/account/purchase_test_util.h"
#include "sdk/analytics/record_sink.h"

namespace tovak::game {
namespace {

using purchase_test::GemsOf;
using purchase_test::NumberOf;
using purchase_test::ObservedStore;
using purchase_test::PurchaseRun;

// Where the child stopped to report; it waits there until the test lets it go on or kills it.
enum class Point : uint8_t { AppCommitBegins, AppCommitDone, StoreSaveBegins, StoreSaveDone, FrameEnded };

const char* PointName(Point point) {
  switch (point) {
    case Point::AppCommitBegins: return "before the app's commit";
    case Point::AppCommitDone: return "after the app's commit";
    case Point::StoreSaveBegins: return "before the store's save";
    case Point::StoreSaveDone: return "after the store's save";
    case Point::FrameEnded: return "at the end of a frame";
  }
  return "?";
}

struct Files {
  std::filesystem::path app, purchasing, analytics, attribution;
};

std::shared_ptr<engine::KeyValueStore> OpenOrExit(const std::filesystem::path& file) {
  std::shared_ptr<engine::KeyValueStore> store = engine::SqliteStore::Open(file);
  if (!store) _exit(10);
  return store;
}

// Runs in the forked child until it is killed: buys the next product whenever the store holds no
// purchase, one frame after the other, pausing at every commit of either store and at every frame's end.
[[noreturn]] void BuyUntilKilled(const Files& files, engine::testing::ChildReporter& reporter) {
  auto pauseAround = [&reporter](Point begins, Point done) {
    return [&reporter, begins, done](bool saved) { reporter.Pause(saved ? done : begins); };
  };
  PurchaseRun run(std::make_shared<ObservedStore>(OpenOrExit(files.app), pauseAround(Point::AppCommitBegins, Point::AppCommitDone)),
                  std::make_shared<ObservedStore>(OpenOrExit(files.purchasing),
                                                  pauseAround(Point::StoreSaveBegins, Point::StoreSaveDone)),
                  std::make_shared<sdk::analytics::JsonLinesFile>(files.analytics),
                  std::make_shared<sdk::analytics::JsonLinesFile>(files.attribution));
  for (;;) {
    if (IAPManager::Instance().IsStoreLoaded() && run.service->PendingPurchases().empty()) run.BuyNext();
    run.world.Step();
    reporter.Pause(Point::FrameEnded);
  }
}

int64_t GemsUpTo(int64_t lastTransaction) {
  int64_t gems = 0;
  for (int64_t n = 1; n <= lastTransaction; ++n) gems += GemsOf(n);
  return gems;
}

TEST(PurchaseKillTest, AKilledPurchaseIsGrantedOnceAndReportedOnceAfterTheRestart) {
  engine::prefs_test::TempDir dir;
  const Files files{dir / "app.prefs.sqlite", dir / "app.purchasing.sqlite", dir / "app.analytics.jsonl",
                    dir / "app.attribution.jsonl"};
  Point lastPoint = Point::FrameEnded;
  std::map<Point, int> killsAt;
  // NOTE: a purchase is reported once its grant is committed, never before: the one kill point between the
  // two (right after that commit) loses that purchase's report rather than risking a second one.
  std::set<std::string> reportLost;
  int64_t transactions = 0;

  engine::testing::RunKillRounds<Point>(
      {.seed = 20250302u, .rounds = 30, .minReports = 1, .maxReports = 40},
      [&](engine::testing::ChildReporter& reporter, uint32_t) { BuyUntilKilled(files, reporter); },
      [&](const Point& point) { lastPoint = point; },
      [&](int round, const std::string& ended) {
        SCOPED_TRACE("round " + std::to_string(round) + ", killed " + PointName(lastPoint));
        EXPECT_EQ(ended, "") << "the child stopped by itself";
        ++killsAt[lastPoint];
        for (const auto& file : {files.app, files.purchasing}) {
          engine::prefs_test::RawDb raw(file);
          EXPECT_EQ(raw.Column("PRAGMA integrity_check"), std::vector<std::string>{"ok"}) << file;
        }

        // The restart reads what the kill left, before the store delivers anything again.
        auto run = std::make_unique<PurchaseRun>(
            engine::SqliteStore::Open(files.app), engine::SqliteStore::Open(files.purchasing),
            std::make_shared<sdk::analytics::JsonLinesFile>(files.analytics),
            std::make_shared<sdk::analytics::JsonLinesFile>(files.attribution));
        transactions = run->service->NextTransactionNumber() - 1;
        const std::vector<std::string> granted = run->Granted();
        int64_t expectedGems = GemsUpTo(transactions);
        for (const sdk::purchasing::PendingPurchase& pending : run->service->PendingPurchases()) {
          EXPECT_EQ(pending.productId, purchase_test::ProductOf(NumberOf(pending.transactionId)));
          const bool isGranted = std::count(granted.begin(), granted.end(), pending.transactionId) == 1;
          if (!isGranted) expectedGems -= GemsOf(NumberOf(pending.transactionId));
          if (isGranted && lastPoint == Point::AppCommitDone) reportLost.insert(pending.transactionId);
        }
        EXPECT_EQ(run->account.SoftCurrencyBalance(), expectedGems)
            << "a confirmed purchase lost its gems, or one was granted twice";

        EXPECT_TRUE(run->Settle()) << "the store still holds purchases";
        EXPECT_EQ(run->service->NextTransactionNumber() - 1, transactions);
        EXPECT_EQ(run->account.SoftCurrencyBalance(), GemsUpTo(transactions)) << "an unconfirmed purchase was not granted once";
        run.reset();

        const std::vector<std::string> attributed =
            purchase_test::AttributedTransactions(sdk::analytics::JsonLinesFile::ReadAll(files.attribution));
        std::set<std::string> expected;
        for (int64_t n = 1; n <= transactions; ++n)
          if (!reportLost.count("txn_" + std::to_string(n))) expected.insert("txn_" + std::to_string(n));
        EXPECT_EQ(std::set<std::string>(attributed.begin(), attributed.end()), expected);
        EXPECT_EQ(attributed.size(), expected.size()) << "a transaction was reported twice";
        EXPECT_EQ(purchase_test::PurchaseEvents(sdk::analytics::JsonLinesFile::ReadAll(files.analytics)), expected.size());
        return !::testing::Test::HasFailure();
      });

  // The draw reached every kind of point, the one between a confirmation and the next commit included.
  for (Point point : {Point::AppCommitBegins, Point::AppCommitDone, Point::StoreSaveBegins, Point::StoreSaveDone,
                      Point::FrameEnded})
    EXPECT_GT(killsAt[point], 0) << PointName(point);
  EXPECT_GT(transactions, 20);
}

}  // namespace
}  // namespace tovak::game
