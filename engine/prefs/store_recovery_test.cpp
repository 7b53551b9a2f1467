/*
 * Drives the opening with a damaged file and with a sound file that cannot be opened, and checks
 * the disk, the error lines and the reports after each. The reports outlive a single test, so the
 * fixture clears them before the body runs and drops the listener after it. Time is a fixed value
 * passed in, which makes the kept file's name predictable.
 */
#include "engine/prefs/store_recovery.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/prefs/prefs_test_util.h"
#include "engine/prefs/store_fault_test_util.h"
#include "engine/testing/log_capture.h"

namespace tovak::engine {
namespace {

using prefs_test::Damage;
using prefs_test::ReadBytes;

// Midnight UTC on 5 March 2024, hence the ending 20240305-000000 in the kept file's name.
const std::chrono::system_clock::time_point kNow = std::chrono::sys_days{std::chrono::year{2024} / 3 / 5};

class StoreRecoveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A listener that ignores what it gets drains the queue; the empty one set next makes this
    // test's reports wait again.
    DamagedStoreReports::SetListener([](const DamagedStore&) {});  // what earlier tests left waiting
    DamagedStoreReports::SetListener(nullptr);
  }
  // The listeners below capture locals of the test body, which are gone by now, so none may stay
  // set.
  void TearDown() override { DamagedStoreReports::SetListener(nullptr); }
};

TEST_F(StoreRecoveryTest, ADamagedStoreIsKeptAsideAndTheShellHearsOfItOnce) {
  prefs_test::TempDir dir;
  const auto file = dir / "app.prefs.sqlite";
  const std::string damaged = prefs_test::DamagedStoreBytes(Damage::DamagedPage, dir / "scratch");
  prefs_test::WriteBytes(file, damaged);

  testing::LogCapture log;
  std::unique_ptr<SqliteStore> store = OpenStoreOrStartOver(file, "the saved data", kNow);
  ASSERT_NE(store, nullptr);
  EXPECT_FALSE(store->HasKey("key0"));
  const auto kept = dir / "app.prefs.sqlite.damaged-20240305-000000";
  EXPECT_TRUE(ReadBytes(kept) == damaged);
  // The check made no log of its own beside the kept file.
  EXPECT_FALSE(std::filesystem::exists(kept.string() + "-wal"));
  EXPECT_FALSE(std::filesystem::exists(kept.string() + "-shm"));
  const auto errors = log.Texts(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  const std::string start = "The saved data in '" + file.string() + "' is damaged (database disk image is malformed";
  const std::string end = "): it is kept as 'app.prefs.sqlite.damaged-20240305-000000' and a new one is started";
  EXPECT_EQ(errors[0].substr(0, start.size()), start) << errors[0];
  // Taking the smaller size keeps the start position from wrapping below zero: a message shorter
  // than the expected end is compared whole instead of making substr throw.
  EXPECT_EQ(errors[0].substr(errors[0].size() - std::min(errors[0].size(), end.size())), end) << errors[0];

  // Told when the shell listens, and only once.
  std::vector<DamagedStore> heard;
  DamagedStoreReports::SetListener([&](const DamagedStore& d) { heard.push_back(d); });
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].what, "the saved data");
  EXPECT_EQ(heard[0].file, file);
  EXPECT_EQ(heard[0].keptAs, kept);
  // 34 is the length of the expected text up to and including the bracket; the detail after it is
  // left open.
  EXPECT_EQ(heard[0].reason.substr(0, 34), "database disk image is malformed (");
  // Both listeners append to the same vector, so a report delivered a second time would make it 2.
  DamagedStoreReports::SetListener([&](const DamagedStore& d) { heard.push_back(d); });
  EXPECT_EQ(heard.size(), 1u);
  DamagedStoreReports::Report({"the cache", dir / "c", dir / "c.damaged", "why"});
  ASSERT_EQ(heard.size(), 2u);  // straight to a listener that is there
  EXPECT_EQ(heard[1].what, "the cache");
}

TEST_F(StoreRecoveryTest, AFileThatCannotBeUsedForAnotherReasonIsLeftAsItIs) {
  prefs_test::TempDir dir;
  const auto file = dir / "app.prefs.sqlite";
  prefs_test::WriteStoreWithRows(file);
  const std::string before = ReadBytes(file);
  testing::LogCapture log;
  {
    // The object lives only for this one call, so the file and folder are read after it is gone.
    prefs_test::FailingFileSystem folder;
    folder.SetReadOnlyFolder(true);
    EXPECT_EQ(OpenStoreOrStartOver(file, "the saved data", kNow), nullptr);
  }
  EXPECT_EQ(log.Texts(LogLevel::Error),
            std::vector<std::string>{"Cannot open the saved data in '" + file.string() + "': unable to open database file"});
  EXPECT_TRUE(ReadBytes(file) == before);
  // One entry means that neither a kept copy nor a new file was left beside the store.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);
  std::vector<DamagedStore> heard;
  // A report made by the failed opening would have been waiting and would arrive here.
  DamagedStoreReports::SetListener([&](const DamagedStore& d) { heard.push_back(d); });
  EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace tovak::engine
