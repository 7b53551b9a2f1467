/*
 * Checks LoadSettings from file to finished value, with a small settings type and a temporary
 * root. A load can fail at three stages, each with its own log line: no such file, text that does
 * not parse, and a property of the wrong type.
 */
#include "engine/resources/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources/resources_test_util.h"
#include "engine/testing/log_capture.h"

namespace tovak::engine::resources_test {
namespace {

using testing::LogCapture;

// The defaults differ from the values in the test files, so a kept default can be told from one
// that was read.
struct LoggerSettings {
  int level = 2;
  std::string prefix = "game";
};

// nlohmann finds this by argument-dependent lookup, so it must stay in the namespace of
// LoggerSettings. at() throws on a missing key, hence the contains checks that keep the default.
void from_json(const nlohmann::json& json, LoggerSettings& settings) {
  if (json.contains("level")) json.at("level").get_to(settings.level);
  if (json.contains("prefix")) json.at("prefix").get_to(settings.prefix);
}

TEST(LoadSettingsTest, ReadsTheFileAndKeepsDefaultsForMissingProperties) {
  TempAssets assets;
  assets.Write("LoggerConfigs.json", R"({"level": 0, "prefix": "plinko"})");
  assets.Write("Partial.json", R"({"prefix": "twist"})");
  LogCapture log;

  std::optional<LoggerSettings> full = LoadSettings<LoggerSettings>("LoggerConfigs");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->level, 0);
  EXPECT_EQ(full->prefix, "plinko");

  std::optional<LoggerSettings> partial = LoadSettings<LoggerSettings>("Partial");
  ASSERT_TRUE(partial);
  EXPECT_EQ(partial->level, 2);
  EXPECT_EQ(partial->prefix, "twist");
  EXPECT_TRUE(log.Lines().empty());
}

TEST(LoadSettingsTest, BadFilesGiveNothingAndALogLine) {
  TempAssets assets;
  assets.Write("WrongType.json", R"({"level": "high"})");
  assets.Write("Broken.json", R"({"level": )");
  LogCapture log;

  // This JSON parses; the failure comes later, when get_to throws on reading "high" as an int.
  EXPECT_FALSE(LoadSettings<LoggerSettings>("WrongType"));
  ASSERT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "Settings WrongType could not be read: "));

  log.Clear();
  EXPECT_FALSE(LoadSettings<LoggerSettings>("Broken"));
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "Resource is not valid JSON: Broken"));

  log.Clear();
  EXPECT_FALSE(LoadSettings<LoggerSettings>("Missing"));
  EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{"Resource not found: Missing"});
}

}  // namespace
}  // namespace tovak::engine::resources_test
