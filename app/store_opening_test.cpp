#include "app/store_opening.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "app/runner.h"
#include "engine/prefs/prefs_test_util.h"
#include "engine/prefs/store_fault_test_util.h"
#include "engine/prefs/store_recovery.h"
#include "engine/testing/log_capture.h"

namespace tovak::app {
namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::prefs_test::Damage;
using engine::prefs_test::ReadBytes;
using engine::prefs_test::WriteBytes;

// 2024-03-05 07:08:09 UTC
const std::chrono::system_clock::time_point kNow =
    std::chrono::sys_days{std::chrono::year{2024} / 3 / 5} + std::chrono::hours{7} + std::chrono::minutes{8} +
    std::chrono::seconds{9};

// Every file of a folder by name, with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) files[entry.path().filename().string()] = ReadBytes(entry.path());
  return files;
}

struct DamageCase {
  std::string name;
  Damage damage;
  bool withLog;  // a write-ahead log of its own beside it
};

const std::vector<DamageCase> kDamages = {
    {"random bytes", Damage::RandomBytes, false},
    {"truncated store", Damage::TruncatedStore, false},
    {"damaged page", Damage::DamagedPage, false},
    {"damaged page with its log", Damage::DamagedPage, true},
};

class StoreOpeningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::DamagedStoreReports::SetListener([](const engine::DamagedStore&) {});  // what earlier tests left
    engine::DamagedStoreReports::SetListener(nullptr);
  }
  void TearDown() override { engine::DamagedStoreReports::SetListener(nullptr); }
};

// The saved data and the remote configuration's cache start anew over a damaged file, which is kept
// beside them byte for byte; one error line says so and the shell hears of it once it listens.
TEST_F(StoreOpeningTest, ADamagedSavedDataFileOrCacheIsKeptAsideAndTheAppStarts) {
  struct Store {
    std::string file;
    std::string what;
    std::shared_ptr<engine::KeyValueStore> AppStores::*opened;
  };
  const std::vector<Store> stores = {
      {"mines.prefs.sqlite", "The saved data", &AppStores::prefs},
      {"mines.remoteconfig.sqlite", "The remote configuration's cache", &AppStores::remoteConfig},
  };
  for (const Store& store : stores) {
    for (const DamageCase& c : kDamages) {
      SCOPED_TRACE(store.file + ", " + c.name);
      engine::prefs_test::TempDir dir;
      const fs::path file = dir / store.file;
      const std::string damaged = engine::prefs_test::DamagedStoreBytes(c.damage, dir / "scratch");
      const std::string log = engine::prefs_test::RandomBytes(5000, 31);
      WriteBytes(file, damaged);
      if (c.withLog) WriteBytes(file.string() + "-wal", log);

      engine::testing::LogCapture lines;
      std::optional<AppStores> opened = OpenAppStores(dir.Path(), "mines", kNow);
      ASSERT_TRUE(opened);
      const auto errors = lines.Texts(LogLevel::Error);
      ASSERT_EQ(errors.size(), 1u);
      const std::string start = store.what + " in '" + file.string() + "' is damaged (";
      const std::string end = "): it is kept as '" + store.file + ".damaged-20240305-070809' and a new one is started";
      EXPECT_EQ(errors[0].substr(0, start.size()), start) << errors[0];
      EXPECT_TRUE(errors[0].size() > end.size() && errors[0].substr(errors[0].size() - end.size()) == end) << errors[0];

      const fs::path kept = dir / (store.file + ".damaged-20240305-070809");
      EXPECT_TRUE(ReadBytes(kept) == damaged) << "the kept file differs";
      if (c.withLog) {
        EXPECT_TRUE(ReadBytes(kept.string() + "-wal") == log) << "the kept log differs";
      } else {
        EXPECT_FALSE(fs::exists(kept.string() + "-wal"));
      }

      // A new, empty store in the old place.
      engine::KeyValueStore& fresh = *((*opened).*store.opened);
      EXPECT_FALSE(fresh.HasKey("key0"));
      fresh.SetInt("coins", 5);
      EXPECT_TRUE(fresh.Save());

      std::vector<engine::DamagedStore> heard;
      engine::DamagedStoreReports::SetListener([&](const engine::DamagedStore& d) { heard.push_back(d); });
      ASSERT_EQ(heard.size(), 1u);
      EXPECT_EQ(heard[0].file, file);
      EXPECT_EQ(heard[0].keptAs, kept);
      engine::DamagedStoreReports::SetListener(nullptr);
    }
  }
}

// The purchasing service's file holds paid purchases not yet delivered: a damaged one stops the start with
// one line naming it, and nothing on disk is changed or made.
TEST_F(StoreOpeningTest, ADamagedPurchasesFileRefusesToStartAndIsLeftAsItIs) {
  for (const DamageCase& c : kDamages) {
    SCOPED_TRACE(c.name);
    engine::prefs_test::TempDir dir;
    const fs::path file = dir / "mines.purchasing.sqlite";
    WriteBytes(file, engine::prefs_test::DamagedStoreBytes(c.damage, dir / "scratch"));
    if (c.withLog) WriteBytes(file.string() + "-wal", engine::prefs_test::RandomBytes(5000, 31));
    const auto before = Snapshot(dir.Path());

    engine::testing::LogCapture lines;
    EXPECT_FALSE(OpenAppStores(dir.Path(), "mines", kNow));
    const auto errors = lines.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    const std::string start = "Cannot start: the purchasing service's file '" + file.string() + "' is damaged (";
    EXPECT_EQ(errors[0].substr(0, start.size()), start) << errors[0];
    EXPECT_NE(errors[0].find(") and holds paid purchases not yet delivered; it is left as it is"), std::string::npos)
        << errors[0];
    EXPECT_TRUE(Snapshot(dir.Path()) == before) << "the data folder was changed";
  }
}

// A folder the app may not write to is no damage: the start is refused with one line and every file is
// kept as it is, under its own name.
TEST_F(StoreOpeningTest, AReadOnlyDataFolderRefusesToStartAndChangesNothing) {
  engine::prefs_test::TempDir dir;
  {
    std::optional<AppStores> first = OpenAppStores(dir.Path(), "mines", kNow);
    ASSERT_TRUE(first);
    first->prefs->SetInt("coins", 120);
    ASSERT_TRUE(first->prefs->Save());
  }
  const auto before = Snapshot(dir.Path());
  ASSERT_EQ(before.count("mines.prefs.sqlite"), 1u);

  engine::testing::LogCapture lines;
  {
    engine::prefs_test::FailingFileSystem folder;
    folder.SetReadOnlyFolder(true);
    EXPECT_FALSE(OpenAppStores(dir.Path(), "mines", kNow));
  }
  EXPECT_EQ(lines.Count(LogLevel::Error), 1u);
  // The folder is named as the fault, not whichever of its files was opened first.
  EXPECT_TRUE(lines.ContainsSubstring(LogLevel::Error, "Cannot start: the data folder '" + dir.Path().string() +
                                                           "' is not writable: no file can be made there"));
  EXPECT_TRUE(Snapshot(dir.Path()) == before) << "the data folder was changed";
}

TEST_F(StoreOpeningTest, TheAppStartsOverADamagedSavedDataFileButNotOverADamagedPurchasesFile) {
  engine::prefs_test::TempDir dir;
  Options options;
  options.app = "mines";
  options.dataDir = dir.Path().string();
  options.frames = 2;
  WriteBytes(dir / "mines.prefs.sqlite", engine::prefs_test::RandomBytes(4096, 5));
  {
    engine::testing::LogCapture lines;
    EXPECT_EQ(tovak::app::Run(options), 0);
    EXPECT_TRUE(lines.Contains(LogLevel::Info, "tovak: stopped after 2 frames"));
  }
  size_t kept = 0;
  for (const auto& entry : fs::directory_iterator(dir.Path()))
    kept += entry.path().filename().string().rfind("mines.prefs.sqlite.damaged-", 0) == 0;
  EXPECT_EQ(kept, 1u);

  // NOTE: a folder of its own: the stand-ins' default instances still hold the first run's files open.
  engine::prefs_test::TempDir refusing;
  options.dataDir = refusing.Path().string();
  WriteBytes(refusing / "mines.purchasing.sqlite", engine::prefs_test::RandomBytes(4096, 6));
  engine::testing::LogCapture lines;
  EXPECT_EQ(tovak::app::Run(options), 1);
  EXPECT_EQ(lines.Count(LogLevel::Error), 1u);
  EXPECT_FALSE(lines.Contains(LogLevel::Info, "tovak: mines started"));
}

}  // namespace
}  // namespace tovak::app
