/*
 * Checks through a log capture that the minimum level filters lines and that exceptions are logged
 * with their type name.
 */
#include "engine/core/debug.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/testing/log_capture.h"

namespace tovak::engine {
namespace {

TEST(DebugTest, MinimumLevelDropsLowerLinesAndExceptionsCarryTheirType) {
  testing::LogCapture log;
  Debug::SetMinimumLevel(LogLevel::Warning);
  Debug::Log("dropped");
  Debug::LogWarning("kept warning");
  Debug::LogError("kept error");
  Debug::LogException(std::out_of_range("index 3"));
  Debug::LogException(std::make_exception_ptr(std::invalid_argument("bad")));
  // The minimum is process-wide, so it is put back before the ASSERT, which can end the test
  // early.
  Debug::SetMinimumLevel(LogLevel::Info);
  Debug::Log("kept info");
  const std::vector<testing::LogLine> lines = log.Lines();
  // Six calls log and only the first is below Warning, which leaves five.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].text, "kept warning");
  EXPECT_EQ(lines[1].level, LogLevel::Error);
  EXPECT_EQ(lines[2].text, "std::out_of_range: index 3");
  EXPECT_EQ(lines[3].text, "std::invalid_argument: bad");
  EXPECT_EQ(lines[4].level, LogLevel::Info);
}

}  // namespace
}  // namespace tovak::engine
