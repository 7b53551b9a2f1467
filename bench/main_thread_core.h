#pragma once
// Through a timed span, the calling thread has a core of its own: it is kept on the core it runs on, and
// every other thread of the process is kept off that core. A frame's time is then what the frame costs:
// the scheduler neither moves the thread to an idle core in the middle of a round (the frames after such a
// move run up to four times slower, every part of them alike, while that core wakes) nor runs a worker on
// its core. Each thread's own set of cores is given back at the end.
//
// Threads started inside the span share the calling thread's core: start them before it. Where the sets
// cannot be changed (one core, or a host that forbids it), nothing is changed and Kept() is false.

#include <sched.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace tovak::bench {

class MainThreadCore {
 public:
  MainThreadCore() {
    const int core = sched_getcpu();
    if (core < 0 || sched_getaffinity(0, sizeof own_, &own_) != 0 || CPU_COUNT(&own_) < 2) return;
    const pid_t self = gettid();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
      const pid_t thread = static_cast<pid_t>(std::atoi(entry.path().filename().c_str()));
      cpu_set_t set;
      if (thread == self || sched_getaffinity(thread, sizeof set, &set) != 0) continue;
      cpu_set_t off = set;
      CPU_CLR(core, &off);
      if (CPU_COUNT(&off) == 0 || sched_setaffinity(thread, sizeof off, &off) != 0) continue;
      others_.emplace_back(thread, set);
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    kept_ = !error && sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~MainThreadCore() {
    // A thread that has ended since is skipped by the call's failure.
    for (auto& [thread, set] : others_) sched_setaffinity(thread, sizeof set, &set);
    if (kept_) sched_setaffinity(0, sizeof own_, &own_);
  }
  MainThreadCore(const MainThreadCore&) = delete;
  MainThreadCore& operator=(const MainThreadCore&) = delete;

  bool Kept() const { return kept_; }

 private:
  cpu_set_t own_{};
  std::vector<std::pair<pid_t, cpu_set_t>> others_;
  bool kept_ = false;
};

}  // namespace tovak::bench
