#pragma once
// Kill tests of the meta features' rewards, on the engine's kill harness: each round forks a child that
// starts the app for a returning player on a store file, plays a flow and reports after every frame (so
// after that frame's commit); the test kills it after a drawn number of reports, reads the store file
// back as the next start would, and checks that what the flow had shown as won is there exactly once.
// Each round starts on a new file.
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
#include "game/shell/startup_test_util.h"

namespace tovak::game::meta_kill_test {

inline constexpr int64_t kGems = 5000;

// What the child tells after each frame: the flow's step (its own numbering) at that frame's end.
struct Report {
  int32_t step = 0;
  int32_t frame = 0;
};

// The app in the child, started on `file` for a returning player with kGems, serving `remoteValues`
// (key to value text) and with `registerLayouts` run before its scene is built. Every frame moves the
// game and UTC clocks on together and then reports.
class ChildApp {
 public:
  ChildApp(const std::filesystem::path& file, engine::testing::ChildReporter& reporter, const nlohmann::json& remoteValues,
           const std::function<void()>& registerLayouts)
      : reporter_(reporter), run(TovakApp::Corvane, OpenStore(file)) {
    run.server->SetValues(remoteValues);
    if (registerLayouts) registerLayouts();
    run.BuildScene();
    if (!run.StepUntil([&] { return run.FirstChangeTo(MenuType::Main) >= 0; }, 200)) _exit(11);
    run.Step();
  }

  // One frame, then the report of `step`.
  void Frame(int32_t step) {
    run.utc.AdvanceMilliseconds(static_cast<int64_t>(startup_test::StartupWorld::kFrameMs));
    run.Step();
    last_step_ = step;
    reporter_.Report(Report{step, ++frame_});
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
  MenuType CurrentMenu() const { return run.scene.menuManager->CurrentMenu(); }

 private:
  static std::shared_ptr<engine::SqliteStore> OpenStore(const std::filesystem::path& file) {
    std::shared_ptr<engine::SqliteStore> store = engine::SqliteStore::Open(file);
    if (!store) _exit(10);
    return startup_test::StoredReturningPlayer(kGems, nlohmann::json::object(), store);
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

// Runs the plan's rounds: the child starts the app on a fresh file and plays `flow` with a random source
// of its own; after each kill `check(last report, what the file holds)` runs under a trace of the round.
inline void RunRounds(const Plan& plan, const nlohmann::json& remoteValues, const std::function<void()>& registerLayouts,
                      const std::function<void(ChildApp&, std::mt19937&)>& flow,
                      const std::function<void(const Report&, const Stored&)>& check) {
  engine::prefs_test::TempDir dir;
  const std::filesystem::path file = dir / "app.prefs.sqlite";
  Report last;
  engine::testing::RunKillRounds<Report>(
      {.seed = plan.seed, .rounds = plan.rounds, .minReports = 1, .maxReports = plan.maxReports},
      [&](engine::testing::ChildReporter& reporter, uint32_t childSeed) {
        ChildApp app(file, reporter, remoteValues, registerLayouts);
        std::mt19937 random(childSeed);
        flow(app, random);
        for (;;) app.Frame(app.LastStep());  // the flow is over: frames of its last step until the kill
      },
      [&](const Report& report) { last = report; },
      [&](int round, const std::string& ended) {
        SCOPED_TRACE("round " + std::to_string(round) + ", killed after frame " + std::to_string(last.frame) + " of step " +
                     std::to_string(last.step));
        EXPECT_EQ(ended, "") << "the child stopped by itself";
        check(last, ReadStore(file));
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
        last = Report{};
        return !::testing::Test::HasFailure();
      });
}

// A count drawn evenly from [low, high].
inline int Draw(std::mt19937& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

}  // namespace tovak::game::meta_kill_test
