#pragma once
// Kill tests: a child process forked from the test does its work and reports its steps on a pipe; the
// test kills it (SIGKILL) after a number of reports it picks, then restarts the work in-process on what the
// child left on disk and checks it. Nothing sleeps: the parent only ever waits for the child's next report.
//
//   RunKillRounds<int32_t>({.seed = 7, .rounds = 6, .minReports = 1, .maxReports = 30},
//       [](ChildReporter& reporter, uint32_t) { for (int32_t n = 1;; ++n) { Work(n); reporter.Report(n); } },
//       [&](const int32_t& n) { reported = n; },
//       [&](int, const std::string& ended) { EXPECT_EQ(ended, ""); return CheckTheRestart(); });
//
// Report() lets the child go on at once, so the kill lands somewhere in the work after that report;
// Pause() makes it wait after its report until the parent lets it go on, so a kill lands exactly there.
//
// NOTE: fork only while the test runs no other thread (no live engine, no thread pool): the child gets
// only the forking thread. The child never returns into the test framework; it ends with _exit.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <type_traits>

#include "engine/core/random.h"

namespace tovak::engine::testing {

// Reads exactly `size` bytes from a pipe (a killed writer's pipe may deliver them in pieces); false at
// the end of the stream or on an error.
bool ReadExactly(int fd, void* out, size_t size);

// The child's end of the pipes. Reports are plain values of one trivially copyable type. A parent that has
// gone away ends the child (exit code KilledChild::kLostParent).
class ChildReporter {
 public:
  template <class T>
  void Report(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    Write(&value, sizeof value);
  }
  // Reports, then waits until the parent resumes it (or kills it).
  template <class T>
  void Pause(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    Write(&value, sizeof value, /*pausing=*/true);
    WaitForResume();
  }

 private:
  friend class KilledChild;
  ChildReporter(int reports, int resumes) : reports_(reports), resumes_(resumes) {}
  void Write(const void* data, size_t size, bool pausing = false);
  void WaitForResume();

  int reports_;
  int resumes_;
};

// One forked child. Main thread of the test only.
class KilledChild {
 public:
  static constexpr int kReturned = 70;    // the body returned
  static constexpr int kThrew = 71;       // the body threw
  static constexpr int kLostParent = 72;  // a report or a pause found the parent gone

  // Forks; the child runs `body` and never comes back. std::runtime_error when a pipe or the fork fails.
  // Ignores SIGPIPE in the test process from then on.
  explicit KilledChild(std::function<void(ChildReporter&)> body);
  // Kills and reaps a child still running.
  ~KilledChild();
  KilledChild(const KilledChild&) = delete;
  KilledChild& operator=(const KilledChild&) = delete;

  // The next report; false once the child has ended (how: Kill()). Resumes a child paused at its previous
  // report first.
  template <class T>
  bool Next(T& out) {
    static_assert(std::is_trivially_copyable_v<T>);
    return Read(&out, sizeof out);
  }
  // Kills the child and reaps it: "" when the kill ended it, otherwise how it ended ("exit code 11",
  // "signal 6").
  std::string Kill();

 private:
  bool Read(void* out, size_t size);

  pid_t pid_ = -1;
  int reports_ = -1;
  int resumes_ = -1;
  bool paused_ = false;
};

struct KillRounds {
  uint32_t seed = 0;
  int rounds = 1;
  // Each child is killed after a number of reports drawn evenly from [minReports, maxReports].
  int minReports = 1;
  int maxReports = 1;
};

// Runs the rounds one after the other: each forks a child running `child` (with a seed of its own, drawn
// from plan.seed, which also seeds the engine's Random in the child), hands its reports to `onReport`
// until the drawn count is reached, kills it and calls `afterKill(round, how it ended)` for the restart
// and its checks; a false from it ends the rounds.
template <class Report>
void RunKillRounds(const KillRounds& plan, const std::function<void(ChildReporter&, uint32_t childSeed)>& child,
                   const std::function<void(const Report&)>& onReport,
                   const std::function<bool(int round, const std::string& ended)>& afterKill) {
  std::mt19937 random(plan.seed);
  for (int round = 0; round < plan.rounds; ++round) {
    const uint32_t childSeed = random();
    const int reportsBeforeKill = std::uniform_int_distribution<int>(plan.minReports, plan.maxReports)(random);
    std::string ended;
    {
      KilledChild running([&](ChildReporter& reporter) {
        // The engine's draws in the child come from its seed too, so a plan kills the same work every run.
        Random::InitState(childSeed);
        child(reporter, childSeed);
      });
      Report report{};
      for (int seen = 0; seen < reportsBeforeKill && running.Next(report); ++seen) onReport(report);
      ended = running.Kill();
    }
    if (!afterKill(round, ended)) return;
  }
}

}  // namespace tovak::engine::testing
