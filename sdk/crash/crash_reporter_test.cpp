/*
 * Checks the JSON of each kind of report over a MemorySink, then a scripted failure and concurrent
 * logging over a file.
 */
#include "sdk/crash/crash_reporter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "sdk/analytics/analytics_test_util.h"

namespace tovak::sdk::crash {
namespace {

using analytics::MemorySink;

TEST(CrashReporterTest, LinesKeysUserIdAndExceptionsBecomeRecords) {
  auto sink = std::make_shared<MemorySink>();
  CrashReporter reporter(sink);
  reporter.Log("IAP: purchase failed");
  reporter.SetUserId("p-1");
  reporter.SetCustomKey("build", "42");
  // Received as a std::exception reference, yet expected below under the derived type's name.
  reporter.RecordException(std::out_of_range("First LoadStore"));
  const std::vector<Record> records = sink->Records();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].dump(), R"({"log":"IAP: purchase failed"})");
  EXPECT_EQ(records[1].dump(), R"({"user_id":"p-1"})");
  EXPECT_EQ(records[2].dump(), R"({"custom_key":"build","value":"42"})");
  EXPECT_EQ(records[3].dump(), R"({"exception":"std::out_of_range","message":"First LoadStore"})");
}

TEST(CrashReporterTest, ScriptedFailuresThrowAndLinesFromManyThreadsAllArrive) {
  analytics::testing::TempFolder folder;
  auto file = std::make_shared<analytics::JsonLinesFile>(folder.Path() / "app.crash.jsonl");
  CrashReporter reporter(file);
  // Used up before the threads start: an exception that left a thread's function would end the
  // process.
  reporter.FailNextCalls(1);
  EXPECT_THROW(reporter.Log("lost"), std::runtime_error);

  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&reporter, t] {
      for (int i = 0; i < 100; ++i) reporter.Log("t" + std::to_string(t) + " line " + std::to_string(i));
    });
  for (std::thread& thread : threads) thread.join();
  // 4 threads of 100 lines give 400; the call that threw wrote nothing. The file is read after the
  // joins, when no writer is left.
  EXPECT_EQ(analytics::JsonLinesFile::ReadAll(file->Path()).size(), 400u);  // no line cut into another
}

}  // namespace
}  // namespace tovak::sdk::crash
