#pragma once
// Test helpers of the stand-ins that write records: a fresh temporary folder per test, removed afterwards,
// and a sink's records as text.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sdk/analytics/record_sink.h"

namespace tovak::sdk::analytics::testing {

class TempFolder {
 public:
  TempFolder() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("tovak_" + std::string(test->test_suite_name()) + "_" + test->name() + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Each record of the sink as its compact text, oldest first.
inline std::vector<std::string> RecordLines(const MemorySink& sink) {
  std::vector<std::string> lines;
  for (const Record& record : sink.Records()) lines.push_back(record.dump());
  return lines;
}

}  // namespace tovak::sdk::analytics::testing
