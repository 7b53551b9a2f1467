#pragma once
// Kill tests of the meta features' rewards, on the engine's kill harness: each round forks a child that
// starts the app for a returning player on a store file, plays a flow and reports after every frame (so
// after that frame's commit), waiting there; the test kills it after a drawn number of reports, reads the
// store file back as the next start would, and checks that what the flow had shown as won is there
// exactly once. Each round starts on a new file.
//
// NOTE: the child forks from the test's only thread: no world may be alive in the test when a round runs.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_test_util.h"
#include "engine/prefs/sqlite_store.h"
#include "engine/testing/kill_harness.h"
#include "game/shell/startup/startup_test_util.h"

namespace tovak::game::meta_kill_test {

inline constexpr int64_t kGems = 5000;

// The files of one round: the app's store and the purchasing stand-in's.
struct Files {
  std::filesystem::path app;
  std::filesystem::path purchasing;
};

// Runs before the child's scene is built, once its world and stand-ins exist (to register layouts or
// put a stand-in on its file).
using BeforeScene = std::function<void(const Files&)>;

// What the child tells after each frame: the flow's step (its own numbering) at that frame's end.
struct Report {
  int32_t step = 0;
  int32_t frame = 0;
};

// The app in the child, started on the app's file (a returning player with kGems when the file is new),
// serving `remoteValues` (key to value text), with `beforeScene` run before its scene is built. Every frame
// moves the game and UTC clocks on together and then reports.
class ChildApp {
 public:
  ChildApp(const Files& files, engine::testing::ChildReporter& reporter, const nlohmann::json& remoteValues,
           const BeforeScene& beforeScene)
      : reporter_(reporter), run(TovakApp::Corvane, OpenStore(files.app)) {
    run.server->SetValues(remoteValues);
    if (beforeScene) beforeScene(files);
    run.BuildScene();
    if (!run.StepUntil([&] { return run.FirstChangeTo(MenuType::Main) >= 0; }, 200)) _exit(11);
    run.Step();
  }

  // One frame, then the report of `step`; the child waits there until the parent lets it go on, so a
  // kill after this report lands exactly after this frame's commit, however busy the machine is.
  void Frame(int32_t step) {
    run.utc.AdvanceMilliseconds(static_cast<int64_t>(startup_test::StartupWorld::kFrameMs));
    run.Step();
    last_step_ = step;
    reporter_.Pause(Report{step, ++frame_});
  }
  // The step of the last report (0 before the first).
  int32_t LastStep() const { return last_step_; }
  void Frames(int count, int32_t step) {
    for (int i = 0; i < count; ++i) Frame(step);
  }
  // Frames of `step` until `done` holds; the child ends (exit code 12) when it never does.
  void FramesUntil(const std::function<bool()>& done, int32_t step, int maxFrames = 400) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return;
      Frame(step);
    }
    if (!done()) _exit(12);
  }
  // Frames without reports until `done` holds (exit code 12 when it never does): the set-up of a flow,
  // which no kill needs to land in.
  void QuietFramesUntil(const std::function<bool()>& done, int maxFrames = 400) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
      run.utc.AdvanceMilliseconds(static_cast<int64_t>(startup_test::StartupWorld::kFrameMs));
      run.Step();
    }
    if (!done()) _exit(12);
  }
  MenuType CurrentMenu() const { return run.scene.menuManager->CurrentMenu(); }

 private:
  static std::shared_ptr<engine::SqliteStore> OpenStore(const std::filesystem::path& file) {
    const bool fresh = !std::filesystem::exists(file);
    std::shared_ptr<engine::SqliteStore> store = engine::SqliteStore::Open(file);
    if (!store) _exit(10);
    return fresh ? startup_test::StoredReturningPlayer(kGems, nlohmann::json::object(), store) : store;
  }

  engine::testing::ChildReporter& reporter_;
  int32_t frame_ = 0;
  int32_t last_step_ = 0;

 public:
  startup_test::StartupWorld run;
};

// The store file as the next start reads it: the stored gems and the player's properties.
struct Stored {
  int64_t gems = -1;
  nlohmann::json properties = nlohmann::json::object();
};

inline Stored ReadStore(const std::filesystem::path& file) {
  Stored stored;
  std::shared_ptr<engine::SqliteStore> store = engine::SqliteStore::Open(file);
  if (!store) return stored;
  engine::Prefs::SetStore(store);
  PrefsUtils::ClearCacheForTests();
  stored.gems = startup_test::StoredGems();
  const std::string text = PrefsUtils::GetValue<std::string>(PrefsKeys::Account::Properties, "");
  if (!text.empty()) stored.properties = nlohmann::json::parse(text);
  engine::Prefs::SetStore(nullptr);
  PrefsUtils::ClearCacheForTests();
  return stored;
}

struct Plan {
  uint32_t seed = 0;
  int rounds = 1;
  int maxReports = 100;  // each child is killed after 1 to this many reports
};

// Runs the plan's rounds: the child starts the app on fresh files and plays `flow` with a random source of
// its own; after each kill `check(last report, what the app's file holds, the files)` runs under a trace of
// the round, and the files are removed.
inline void RunRounds(const Plan& plan, const nlohmann::json& remoteValues, const BeforeScene& beforeScene,
                      const std::function<void(ChildApp&, std::mt19937&)>& flow,
                      const std::function<void(const Report&, const Stored&, const Files&)>& check) {
  engine::prefs_test::TempDir dir;
  const Files files{dir / "app.prefs.sqlite", dir / "app.purchasing.sqlite"};
  Report last;
  engine::testing::RunKillRounds<Report>(
      {.seed = plan.seed, .rounds = plan.rounds, .minReports = 1, .maxReports = plan.maxReports},
      [&](engine::testing::ChildReporter& reporter, uint32_t childSeed) {
        ChildApp app(files, reporter, remoteValues, beforeScene);
        std::mt19937 random(childSeed);
        flow(app, random);
        for (;;) app.Frame(app.LastStep());  // the flow is over: frames of its last step until the kill
      },
      [&](const Report& report) { last = report; },
      [&](int round, const std::string& ended) {
        SCOPED_TRACE("round " + std::to_string(round) + ", killed after frame " + std::to_string(last.frame) + " of step " +
                     std::to_string(last.step));
        EXPECT_EQ(ended, "") << "the child stopped by itself";
        check(last, ReadStore(files.app), files);
        for (const auto& file : {files.app, files.purchasing})
          for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
        last = Report{};
        return !::testing::Test::HasFailure();
      });
}

// Starts the app again on what a kill left, in a child of its own, lets it run `frames` frames and hands
// back what `read` reports then (a trivially copyable value); the child is killed after.
template <class Result>
Result RestartAndRead(const Files& files, const nlohmann::json& remoteValues, const BeforeScene& beforeScene, int frames,
                     const std::function<Result(ChildApp&)>& read) {
  engine::testing::KilledChild restarted([&](engine::testing::ChildReporter& reporter) {
    ChildApp app(files, reporter, remoteValues, beforeScene);
    int passed = 0;
    app.QuietFramesUntil([&] { return passed++ >= frames; }, frames + 1);
    reporter.Report(read(app));
    for (;;) pause();
  });
  Result result{};
  EXPECT_TRUE(restarted.Next(result)) << "the restart ended before its report";
  EXPECT_EQ(restarted.Kill(), "");
  return result;
}

// A count drawn evenly from [low, high].
inline int Draw(std::mt19937& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

}  // namespace tovak::game::meta_kill_test
