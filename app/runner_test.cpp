/*
 * Runs the whole app in-process through Run, on a data folder under the system's temp directory,
 * and judges each run by its exit code, the captured log and the files it leaves. A test fills an
 * Options, calls Run, and reads the SQLite or JSON-lines files only after Run has returned and
 * released its stores. Services and providers are process-wide and outlast a run, so the tests
 * that start the app twice reset them in between.
 */
#include "app/runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/prefs/sqlite_store.h"
#include "engine/testing/log_capture.h"
#include "game/services/analytics/analytic_factory.h"
#include "game/shell/config/game_configs.h"
#include "game/shell/config/process_services_test_util.h"
#include "sdk/analytics/record_sink.h"

namespace tovak::app {
namespace {

namespace fs = std::filesystem;

class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folders.
    dir_ = fs::temp_directory_path() / ("tovak_runner_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(RunnerTest, RunsTheFrameBudgetAndLeavesAReadableStore) {
  Options options;
  options.app = "Quenby";
  options.dataDir = dir_.string();
  // The budget is checked before each tick: the loop ticks with 0, 1 and 2 frames done, then quits
  // at 3, the number the log line reports.
  options.frames = 3;
  options.seed = 1;
  engine::testing::LogCapture log;
  EXPECT_EQ(tovak::app::Run(options), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "tovak: stopped after 3 frames"));
  EXPECT_NE(engine::SqliteStore::Open(dir_ / "Quenby.prefs.sqlite"), nullptr);
}

// The attribution stand-in starts with the app token of the app's packaged configuration.
TEST_F(RunnerTest, TheAttributionStartsWithTheAppsToken) {
  for (const char* app : {"Corvane", "Elmsby"}) {
    SCOPED_TRACE(app);
    Options options;
    options.app = app;
    options.dataDir = dir_.string();
    options.frames = 1;
    game::AnalyticFactory::ResetForTests();  // the providers start once per process, as in the app
    ASSERT_EQ(tovak::app::Run(options), 0);
    const auto records = sdk::analytics::JsonLinesFile::ReadAll(dir_ / (std::string(app) + ".attribution.jsonl"));
    ASSERT_FALSE(records.empty());
    const std::string token = game::GameConfigs::LoadOrCreateInstance(*game::ParseTovakApp(app)).Attribution().appToken;
    // Two empty tokens would compare equal below and prove nothing.
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(records.front()["start"]["app_token"], token) << records.front().dump();
  }
}

TEST_F(RunnerTest, AnUnusableDataFolderFailsWithAnError) {
  fs::create_directories(dir_);
  // A regular file stands where the folder should be. Its parent must be created first, since
  // SetUp removed it and a stream makes no directories.
  std::ofstream(dir_ / "blocker") << "not a folder";
  Options options;
  options.dataDir = (dir_ / "blocker").string();
  options.frames = 1;
  engine::testing::LogCapture log;
  EXPECT_EQ(tovak::app::Run(options), 1);
  // Comparing the whole list also rules out a second error.
  EXPECT_EQ(log.Texts(engine::LogLevel::Error),
            std::vector<std::string>{"Cannot start: the data folder '" + (dir_ / "blocker").string() +
                                     "' cannot be used: Not a directory"});
}

TEST_F(RunnerTest, PlaysTheInputScriptOnceTheEngineRuns) {
  Options options;
  options.dataDir = dir_.string();
  options.frames = 10;
  options.input = *engine::InputScript::Parse("tap \"Play Button\"\nwait 2\nscreenshot shot.png\n").script;
  engine::testing::LogCapture log;
  ASSERT_EQ(tovak::app::Run(options), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Input script line 1: no active object named \"Play Button\""));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "Input script line 3: no renderer runs, so no screenshot can be taken ('shot.png')"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Input script: finished"));
}

// The app reaches its main menu and saves the player on its way out; a second run on the same data folder,
// from the state of a fresh process, reads that player back: one welcome grant, the same signed-in player.
TEST_F(RunnerTest, ASecondRunReadsBackThePlayerTheFirstSaved) {
  struct Player {
    int64_t gems = 0;
    std::string id;
    bool firstSession = true;
    bool operator==(const Player&) const = default;
  };
  auto stored = [&] {
    const auto store = engine::SqliteStore::Open(dir_ / "Corvane.prefs.sqlite");
    auto record = [&](const char* key) {
      // Records are JSON inside JSON: {"d":"{\"id\":\"x\"}"} is parsed once for the string under
      // "d" and again for {"id":"x"}. A missing key falls back to an empty inner object.
      return nlohmann::json::parse(nlohmann::json::parse(store->GetString(key, R"({"d":"{}"})"))["d"].get<std::string>());
    };
    const nlohmann::json bag = record("user_properties");
    return Player{record("owned_products")["Gem"].value("value", int64_t{0}), bag.value("id", ""), bag.value("fs", true)};
  };
  Options options;
  options.app = "Corvane";
  options.dataDir = dir_.string();
  options.frames = 180;  // the main menu comes within the first frames; 3 s at the root's 60 frames a second
  options.seed = 1;
  std::vector<Player> players;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    // Without this the second run could find the player still in memory, and the test would not
    // show that it came from disk.
    game::testing::ProcessServices::Reset();
    engine::testing::LogCapture log;
    ASSERT_EQ(tovak::app::Run(options), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "tovak: main menu shown"));
    players.push_back(stored());
  }
  game::testing::ProcessServices::Reset();
  EXPECT_EQ(players[0].gems, 1000);
  EXPECT_FALSE(players[0].firstSession);
  EXPECT_FALSE(players[0].id.empty());
  // A second grant of the same size would show here as 2000 gems, a new sign-in as another id.
  EXPECT_EQ(players[1], players[0]);
}

}  // namespace
}  // namespace tovak::app
