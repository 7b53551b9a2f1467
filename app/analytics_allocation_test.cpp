// A landing's analytics, from the provider's report to the record its sink keeps, allocate nothing once
// warm: the game finish, the gems earned and the balance property, delivered as soon as they are
// reported, into the in-memory sink the tests read and into the app's file.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/allocation_counter.h"
#include "engine/async/task.h"
#include "game/services/analytics/analytic_events.h"
#include "sdk/analytics/analytics_service.h"
#include "sdk/analytics/analytics_test_util.h"
#include "sdk/analytics/record_sink.h"

namespace tovak::app {
namespace {

using testing::AllocationsDuring;

class AnalyticsAllocationTest : public ::testing::Test {
 protected:
  ~AnalyticsAllocationTest() override { sdk::analytics::AnalyticsService::SetDefaultInstance(nullptr); }

  // A provider whose services are available, delivering to `sink`.
  std::unique_ptr<game::AnalyticEvents> DeliveringTo(std::shared_ptr<sdk::analytics::RecordSink> sink) {
    sdk::analytics::AnalyticsService::SetDefaultInstance(std::make_shared<sdk::analytics::AnalyticsService>(sink));
    return std::make_unique<game::AnalyticEvents>([] {
      return engine::Task<sdk::remoteconfig::DependencyStatus>::FromResult(sdk::remoteconfig::DependencyStatus::Available);
    });
  }
  static void Land(game::AnalyticEvents& events, int64_t reward) {
    events.Report(game::analytics::GameFinish{100, false, reward, 1, 2, 2.5f, -1});
    events.Report(game::analytics::BalanceChange{reward, "gem", "play"});
    events.Report(game::analytics::BalanceUpdate{1'000'000 + reward});
  }
};

TEST_F(AnalyticsAllocationTest, ALandingsRecordsReachTheMemorySinkWithoutAllocating) {
  const auto sink = std::make_shared<sdk::analytics::MemorySink>();
  const auto events = DeliveringTo(sink);
  ASSERT_TRUE(events->IsReadyToSend());
  // A lap of the provider's ring warms its slots (they take turns) and the service's record; the sink
  // starts afresh with one landing in its first block, which holds the 30 that follow.
  for (int i = 0; i < game::AnalyticEvents::QueueLimit; ++i) Land(*events, 999);
  sink->Clear();
  Land(*events, 1);
  EXPECT_EQ(AllocationsDuring([&] {
              for (int i = 0; i < 30; ++i) Land(*events, 250 + i);
            }),
            0);
  const std::vector<std::string> lines = sdk::analytics::testing::RecordLines(*sink);
  ASSERT_EQ(lines.size(), 93u);
  EXPECT_EQ(lines[90],
            R"({"event":"game_finish","params":{"amount":279,"bet_amount":100,"board_index":2,"risk_index":1,)"
            R"("multiplier":2.5,"segment":-1,"rewarded":"0"}})");
  EXPECT_EQ(lines[91], R"({"event":"earn_virtual_currency","params":{"currency":"gem","path":"play","value":279}})");
  EXPECT_EQ(lines[92], R"({"user_property":"balance","value":"1000279"})");
  EXPECT_EQ(events->QueuedCount(), 0u);
}

TEST_F(AnalyticsAllocationTest, ALandingsRecordsReachTheFileWithoutAllocating) {
  sdk::analytics::testing::TempFolder folder;
  const auto file = std::make_shared<sdk::analytics::JsonLinesFile>(folder.Path() / "app.analytics.jsonl");
  const auto events = DeliveringTo(file);
  // Laps of the ring, until the slots' parameter lists have all held a game finish; opens the file.
  for (int i = 0; i < 3 * game::AnalyticEvents::QueueLimit; ++i) Land(*events, 999);
  EXPECT_EQ(AllocationsDuring([&] {
              for (int i = 0; i < 300; ++i) Land(*events, 250 + i);
            }),
            0);
  const std::vector<sdk::analytics::Record> records = sdk::analytics::JsonLinesFile::ReadAll(file->Path());
  ASSERT_EQ(records.size(), 3u * (3 * game::AnalyticEvents::QueueLimit + 300));
  EXPECT_EQ(records[records.size() - 3]["params"]["amount"], 549);
  EXPECT_EQ(records.back()["value"], "1000549");
}

}  // namespace
}  // namespace tovak::app
