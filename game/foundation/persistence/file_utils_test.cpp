/*
 * Tests FileUtils against real files in a temporary directory. The fixture makes a new directory
 * before each test and removes it afterwards, so no test depends on what another left behind.
 */
#include "game/foundation/persistence/file_utils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace tovak::game {
namespace {

namespace fs = std::filesystem;

class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name and random seed keep the directories of different tests apart.
    dir_ = fs::temp_directory_path() / ("tovak_file_utils_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(FileUtilsTest, DeleteRemovesAFileAndIgnoresAMissingOne) {
  const fs::path file = dir_ / "save.bin";
  // The temporary stream closes at the end of this statement, so the data is written before the
  // checks.
  std::ofstream(file) << "data";
  EXPECT_TRUE(FileUtils::Exists(file));
  FileUtils::Delete(file);
  EXPECT_FALSE(FileUtils::Exists(file));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_NO_THROW(FileUtils::Delete(file));
  EXPECT_NO_THROW(FileUtils::Delete(dir_ / "missing" / "deeper.bin"));
}

TEST_F(FileUtilsTest, DirectoriesAndEmptyPathsAreNoFiles) {
  EXPECT_FALSE(FileUtils::Exists(dir_));
  EXPECT_FALSE(FileUtils::Exists(""));
  EXPECT_THROW(FileUtils::Delete(dir_), fs::filesystem_error);
  // The refused call must also leave the directory in place.
  EXPECT_TRUE(fs::exists(dir_));
  EXPECT_THROW(FileUtils::Delete(""), std::invalid_argument);
}

}  // namespace
}  // namespace tovak::game
