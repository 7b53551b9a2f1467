/*
 * Checks the naming and the move on real files in a temporary directory, with the fixed time kNow
 * so that the expected names can be spelled out. The name test occupies one candidate after
 * another; the move test compares contents byte for byte and then tries a move that must fail.
 */
#include "engine/prefs/damaged_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/prefs/prefs_test_util.h"
#include "engine/prefs/store_fault_test_util.h"

namespace tovak::engine {
namespace {

using prefs_test::ReadBytes;
using prefs_test::WriteBytes;

// 2024-03-05 07:08:09 UTC
const std::chrono::system_clock::time_point kNow =
    std::chrono::sys_days{std::chrono::year{2024} / 3 / 5} + std::chrono::hours{7} + std::chrono::minutes{8} +
    std::chrono::seconds{9};

TEST(DamagedFileTest, TheNameSaysWhenInUtcAndNeverTakesAnotherFilesName) {
  prefs_test::TempDir dir;
  const auto file = dir / "app.prefs.sqlite";
  EXPECT_EQ(DamagedFileName(file, kNow), dir / "app.prefs.sqlite.damaged-20240305-070809");
  WriteBytes(dir / "app.prefs.sqlite.damaged-20240305-070809", "earlier");
  EXPECT_EQ(DamagedFileName(file, kNow), dir / "app.prefs.sqlite.damaged-20240305-070809-2");
  // Only the log of the -2 name exists, not -2 itself, yet that is enough to push the result to
  // -3.
  WriteBytes(dir / "app.prefs.sqlite.damaged-20240305-070809-2-wal", "an earlier one's log");
  EXPECT_EQ(DamagedFileName(file, kNow), dir / "app.prefs.sqlite.damaged-20240305-070809-3");
}

TEST(DamagedFileTest, TheFileAndItsCompanionsMoveAsideUnchanged) {
  prefs_test::TempDir dir;
  const auto file = dir / "app.prefs.sqlite";
  // Size and seed differ per file, so contents swapped between names would show.
  const std::string main = prefs_test::RandomBytes(8192, 1);
  const std::string log = prefs_test::RandomBytes(3000, 2);
  const std::string index = prefs_test::RandomBytes(32768, 3);
  WriteBytes(file, main);
  WriteBytes(dir / "app.prefs.sqlite-wal", log);
  WriteBytes(dir / "app.prefs.sqlite-shm", index);
  WriteBytes(dir / "other.sqlite", "left alone");

  std::string error;
  const auto kept = SetDamagedFileAside(file, kNow, error);
  ASSERT_TRUE(kept) << error;
  EXPECT_EQ(*kept, dir / "app.prefs.sqlite.damaged-20240305-070809");
  // Comparing inside EXPECT_TRUE keeps kilobytes of binary out of a failure message, which
  // EXPECT_EQ would print.
  EXPECT_TRUE(ReadBytes(*kept) == main);
  EXPECT_TRUE(ReadBytes(dir / "app.prefs.sqlite.damaged-20240305-070809-wal") == log);
  EXPECT_TRUE(ReadBytes(dir / "app.prefs.sqlite.damaged-20240305-070809-shm") == index);
  for (const char* gone : {"app.prefs.sqlite", "app.prefs.sqlite-wal", "app.prefs.sqlite-shm"})
    EXPECT_FALSE(std::filesystem::exists(dir / gone)) << gone;
  EXPECT_FALSE(std::filesystem::exists(dir / "app.prefs.sqlite.damaged-20240305-070809-journal"));
  EXPECT_EQ(ReadBytes(dir / "other.sqlite"), "left alone");

  // A file that is not there cannot be moved: the error says which.
  EXPECT_FALSE(SetDamagedFileAside(file, kNow, error));
  // No companion is left by now, so the loop skips all three suffixes and it is the rename of the
  // main file that fails.
  EXPECT_NE(error.find("'" + file.string() + "' could not be renamed"), std::string::npos) << error;
}

}  // namespace
}  // namespace tovak::engine
