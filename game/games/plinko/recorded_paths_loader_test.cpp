/*
 * Runs the recorded path loader against temporary resource files and checks the returned wrapper
 * together with what was logged. Each test writes a compressed or deliberately broken file, starts
 * the load and lets the test world run it to its end. The cases separate failures that yield no
 * wrapper from text problems that are logged but still yield one.
 */
#include "game/games/plinko/recorded_paths_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/errors.h"
#include "engine/resources/resources_test_util.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"
#include "game/games/plinko/brotli_tools.h"

namespace tovak::game {
namespace {

using engine::LogLevel;

std::string Compressed(std::string_view text) {
  const std::vector<uint8_t> bytes =
      BrotliTools::CompressBytes(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 5);
  return std::string(bytes.begin(), bytes.end());
}

class RecordedPathsLoaderTest : public ::testing::Test {
 protected:
  std::shared_ptr<const RowDataWrapper> Load() {
    auto load = LoadRecordedPathsAsync();
    return world.Run(load);
  }

  engine::testing::World world;
  engine::resources_test::TempAssets assets;
  engine::testing::LogCapture log;
};

TEST_F(RecordedPathsLoaderTest, ThePackagedStreamBecomesTheWrapper) {
  // The file carries an extension, while the loader asks for the resource by its path without one.
  assets.Write("Data/PathData.bytes",
               Compressed(R"({"rowData": [{"rowCount": 8, "pathData": [{"slotIndex": 2, "paths": [{"points": [{"x": 3, "y": 4}]}]}]}]})"));
  const auto wrapper = Load();
  ASSERT_TRUE(wrapper);
  ASSERT_TRUE(wrapper->RowData);
  EXPECT_EQ(wrapper->RowData->at(0).PathData.at(0).Paths.at(0).Points.at(0).y, 4.0f);
  EXPECT_TRUE(log.Lines().empty());
}

// Failures of the resource or its stream give no wrapper and one error line; an empty or malformed text
// still gives a wrapper (LoadFromJson reports it).
TEST_F(RecordedPathsLoaderTest, FailuresAreReportedAsTheLoadsError) {
  // One broken input and its expected outcome: whether a wrapper comes back, and the level and
  // opening text of the single log line.
  struct Case {
    const char* name;
    std::optional<std::string> file;  // none: no resource
    bool wrapper;
    LogLevel level;
    std::string logged;  // the start of the one line
  };
  // The first three fail before any text exists, so the loader catches the error and returns null.
  // The last two decompress properly, and the JSON reader logs the problem itself while the
  // wrapper survives.
  const std::vector<Case> cases = {
      {"missing", std::nullopt, false, LogLevel::Error,
       "Resource LoadAsync failed: std::runtime_error: Resources 'Data/PathData' not found or not a TextAsset."},
      {"damaged", std::string("not a brotli stream at all"), false, LogLevel::Error, "Resource LoadAsync failed: std::runtime_error: "},
      {"truncated", Compressed(std::string(5000, 'x')).substr(0, 6), false, LogLevel::Error,
       "Resource LoadAsync failed: std::runtime_error: Brotli stream is truncated"},
      {"empty text", Compressed(""), true, LogLevel::Error, "Plinko path JSON can not be null or empty!"},
      {"malformed", Compressed(R"({"rowData": [{"rowCount": 8}, )"), true, LogLevel::Exception, "nlohmann::"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the previous case's file, so that a case without one really finds no resource.
    std::filesystem::remove_all(assets.Root() / "Data");
    if (c.file) assets.Write("Data/PathData.bytes", *c.file);
    // Cleared for each case, because the line count below must cover this load alone.
    log.Clear();
    const auto wrapper = Load();
    EXPECT_EQ(static_cast<bool>(wrapper), c.wrapper);
    // Stops the test here on a mismatch, since the checks below index the first line.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, c.level);
    // Only the beginning is compared; the rest of some messages comes from the libraries' own
    // wording.
    EXPECT_EQ(log.Lines()[0].text.substr(0, c.logged.size()), c.logged) << log.Lines()[0].text;
    if (c.name == std::string_view("malformed")) {
      // The reader adds a row as soon as its object opens, so the row read before the syntax error
      // is kept.
      EXPECT_EQ(wrapper->RowData->size(), 1u);
    }
  }
}

TEST_F(RecordedPathsLoaderTest, ACancelledLoadEndsCancelled) {
  // A valid resource, so that cancellation is the only reason for the load to fail.
  assets.Write("Data/PathData.bytes", Compressed(R"({"rowData": []})"));
  engine::CancellationTokenSource source;
  auto load = LoadRecordedPathsAsync(source.Token());
  // Cancelled before the world runs the load to its end. The loader checks the token after its
  // read and outside its try block, so the cancellation reaches the caller instead of being logged
  // as a load error.
  source.Cancel();
  EXPECT_THROW(world.Run(load), engine::OperationCanceled);
}

}  // namespace
}  // namespace tovak::game
