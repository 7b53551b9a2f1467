#pragma once
// Helpers for the async tests: a scheduler driven by hand on a manual clock, a capture of
// unhandled exceptions, and a probe that shows when a coroutine frame is destroyed.

#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async/errors.h"
#include "engine/async/scheduler.h"

namespace tovak::engine::async_test {

// Installs its scheduler as current. Step() runs one frame the way the engine's loop does.
class ManualFrames {
 public:
  ManualFrames() { Scheduler::SetCurrent(&scheduler); }
  ~ManualFrames() {
    if (Scheduler::Current() == &scheduler) Scheduler::SetCurrent(nullptr);
  }
  ManualFrames(const ManualFrames&) = delete;
  ManualFrames& operator=(const ManualFrames&) = delete;

  // Unscaled time advances by `ms`, scaled time by `ms * timeScale`, the real clock by `realMs`
  // (defaults to `ms`).
  void Step(int ms = 10, int realMs = -1) {
    ++frame;
    unscaled += ms / 1000.0;
    time += ms / 1000.0 * timeScale;
    realtime += (realMs < 0 ? ms : realMs) / 1000.0;
    scheduler.BeginFrame(frame, time, unscaled, realtime);
    scheduler.RunPosted();
    scheduler.RunUpdate();
    scheduler.RunEndOfFrame();
  }
  void Steps(int frames, int ms = 10) {
    for (int i = 0; i < frames; ++i) Step(ms);
  }

  Scheduler scheduler;
  double timeScale = 1.0;
  int64_t frame = 0;
  double time = 0;
  double unscaled = 0;
  double realtime = 0;
};

// Captures what reaches the unhandled-exception handler (from any thread) while it lives.
class ReportedExceptions {
 public:
  ReportedExceptions() {
    SetUnhandledExceptionHandler([this](std::exception_ptr e) {
      std::lock_guard lock(mutex_);
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& ex) {
        messages_.emplace_back(ex.what());
      } catch (...) {
        messages_.emplace_back("?");
      }
    });
  }
  ~ReportedExceptions() { SetUnhandledExceptionHandler(nullptr); }
  ReportedExceptions(const ReportedExceptions&) = delete;
  ReportedExceptions& operator=(const ReportedExceptions&) = delete;

  std::vector<std::string> Messages() {
    std::lock_guard lock(mutex_);
    return messages_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> messages_;
};

// Put one in a coroutine's body: the count goes up when the frame's locals are destroyed.
struct DestroyProbe {
  explicit DestroyProbe(int* counter) : count(counter) {}
  DestroyProbe(const DestroyProbe&) = delete;
  DestroyProbe& operator=(const DestroyProbe&) = delete;
  ~DestroyProbe() { ++*count; }
  int* count;
};

}  // namespace tovak::engine::async_test
