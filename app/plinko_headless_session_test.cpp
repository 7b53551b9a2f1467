// The built app played headless by a script, as a person would run it: `tovak --headless --fixed-step --app
// Corvane --seed N --data-dir DIR --input app/testdata/plinko_power_up_session.txt --frames N` (each frame
// one 60th of a second of game time, unpaced, so the run's game time is the same on any machine). The script plays
// rounds, takes the shield, jackpot and multiply-gate offers through their videos, and plays on under them.
// From what the run leaves behind (its log lines, the analytics it reported and the saved player) the
// test checks that every press of play was a round paid for once, that the three power-ups were used, and
// that the saved balance is the start minus the bets plus the payouts, each payout computed here from the
// reported multiplier and bet (a 32-bit float product truncated) plus whatever the bonus bar paid.
//
// The app's path comes from the environment (TOVAK_APP_BINARY, set by the test's CTest entry); without it
// the test is skipped.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/prefs/sqlite_store.h"
#include "sdk/analytics/record_sink.h"

extern char** environ;

namespace tovak::app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kApp = "Corvane";
constexpr int64_t kFrames = 3600;  // 60 s at the app's 60 frames a second; the script plays about 50 s
const fs::path kScript = fs::path(TOVAK_SOURCE_DIR) / "app/testdata/plinko_power_up_session.txt";

// Runs the program with `args`, its output and errors into `log`; the exit status, or -1 when it could not
// start or did not exit normally.
int RunProgram(const std::string& program, const std::vector<std::string>& args, const fs::path& log) {
  std::vector<char*> argv;
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

// The presses of play the script makes.
int64_t PlaysIn(const fs::path& script) {
  int64_t plays = 0;
  for (const std::string& line : Lines(script))
    if (line == "tap \"Play Button\"") ++plays;
  return plays;
}

// A stored single value: {"d": value}, the value itself a JSON text for the records.
nlohmann::json StoredRecord(const engine::SqliteStore& store, const char* key) {
  const nlohmann::json wrapped = nlohmann::json::parse(store.GetString(key, R"({"d":"{}"})"));
  return nlohmann::json::parse(wrapped.at("d").get<std::string>());
}

class PlinkoHeadlessSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* binary = std::getenv("TOVAK_APP_BINARY");
    if (!binary || !*binary) GTEST_SKIP() << "TOVAK_APP_BINARY names no app to run";
    app_ = binary;
    dir_ = fs::temp_directory_path() / ("tovak_plinko_session_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty() && !HasFailure()) fs::remove_all(dir_);
  }

  std::string app_;
  fs::path dir_;
};

TEST_F(PlinkoHeadlessSessionTest, ScriptedRoundsUnderThePowerUpsPayWhatTheyReportAndKeepTheBalance) {
  const fs::path log = dir_ / "run.log";
  ASSERT_EQ(RunProgram(app_, {"--headless", "--fixed-step", "--app", kApp, "--seed", "20261228", "--data-dir", dir_.string(), "--input",
                              kScript.string(), "--frames", std::to_string(kFrames)},
                       log),
            0)
      << "see " << log;

  // The run reached the screen, played the whole script and stopped at its frame budget.
  const std::vector<std::string> lines = Lines(log);
  EXPECT_TRUE(Contains(lines, "[info] tovak: main menu shown"));
  EXPECT_TRUE(Contains(lines, "[info] Input script: finished")) << "the script outlasted the frames";
  EXPECT_TRUE(Contains(lines, "[info] tovak: stopped after " + std::to_string(kFrames) + " frames"));
  for (const std::string& line : lines)
    EXPECT_EQ(line.rfind("[error] Input script", 0), std::string::npos) << "a tap found nothing to press: " << line;

  // What the game reported.
  int64_t start = 0;
  int64_t bet = 0;
  std::vector<int64_t> bets;
  int64_t finishes = 0;
  int64_t computedPaid = 0;
  int64_t paidFinishes = 0;
  int64_t paidGems = 0;
  int64_t paidPayouts = 0;
  int64_t bonusGems = 0;
  std::map<std::string, int> videos;
  for (const sdk::analytics::Record& r : sdk::analytics::JsonLinesFile::ReadAll(dir_ / (std::string(kApp) + ".analytics.jsonl"))) {
    const std::string event = r.value("event", "");
    if (event.empty()) continue;
    const auto& p = r.at("params");
    if (event == "spend_virtual_currency") {
      EXPECT_EQ(p.at("path"), "play") << r.dump();
      bets.push_back(-p.at("value").get<int64_t>());
    } else if (event == "earn_virtual_currency") {
      const std::string path = p.at("path").get<std::string>();
      const int64_t value = p.at("value").get<int64_t>();
      if (path == "welcome") {
        start += value;
      } else if (path == "none") {  // a landing's payout
        paidPayouts += value;
        ++paidGems;
      } else if (path == "bonus_bar") {
        bonusGems += value;
      } else {
        ADD_FAILURE() << "gems from nothing the session does: " << r.dump();
      }
    } else if (event == "game_finish") {
      ++finishes;
      bet = p.at("bet_amount").get<int64_t>();
      const auto multiplier = static_cast<float>(p.at("multiplier").get<double>());
      const auto payout = static_cast<int64_t>(multiplier * static_cast<float>(bet));
      EXPECT_EQ(p.at("amount").get<int64_t>(), payout) << r.dump();
      computedPaid += payout;
      if (payout > 0) ++paidFinishes;
    } else if (event == "rewarded_video_show_complete" && p.at("type") == "success") {
      ++videos[p.at("place").get<std::string>()];
    }
  }

  // Every press was a round of its own bet, and every chip (those the gates spawned among them) was paid
  // once: one payment per paying landing, to the gem.
  const int64_t plays = PlaysIn(kScript);
  ASSERT_GT(plays, 0);
  ASSERT_GT(bet, 0);
  EXPECT_EQ(static_cast<int64_t>(bets.size()), plays);
  for (int64_t spent : bets) EXPECT_EQ(spent, bet);
  EXPECT_GE(finishes, plays) << "every chip paid for landed before the end";
  EXPECT_EQ(paidGems, paidFinishes);
  EXPECT_EQ(paidPayouts, computedPaid);

  // The three offers were taken, each through one finished video, and their uses saved.
  EXPECT_EQ(videos, (std::map<std::string, int>{{"jackpot_rewarded", 1}, {"multiply_gates_rewarded", 1}, {"shield", 1}}));
  const auto store = engine::SqliteStore::Open(dir_ / (std::string(kApp) + ".prefs.sqlite"));
  ASSERT_NE(store, nullptr);
  const nlohmann::json player = StoredRecord(*store, "user_properties");
  for (const char* used : {"lsut", "ljut", "lmgut"}) EXPECT_GT(player.value(used, int64_t{0}), 1) << used;
  EXPECT_EQ(player.value("scc", int64_t{0}), plays) << "the saved play count";

  // The balance identity, on the saved balance.
  const int64_t saved = StoredRecord(*store, "owned_products").at("Gem").value("value", int64_t{-1});
  EXPECT_GT(start, 0);
  EXPECT_EQ(saved, start - plays * bet + computedPaid + bonusGems) << bonusGems << " gems from the bonus bar";
}

}  // namespace
}  // namespace tovak::app
