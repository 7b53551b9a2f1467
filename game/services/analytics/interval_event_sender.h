#pragma once
// IntervalEventSender<T>: passes a value to its action only when at least the interval of real time has
// passed since the last send that went through; other values are dropped. The balance report (10000 ms)
// and achievement progress (3000 ms) use it. Time is the engine's real time since start-up, unaffected by
// the game's time scale. Main thread only.

#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/time.h"

namespace tovak::game {

template <class T>
class IntervalEventSender {
 public:
  // The action may be empty. The first Send always passes.
  IntervalEventSender(int64_t intervalMs, std::function<void(T)> eventAction)
      : interval_ms_(intervalMs), event_action_(std::move(eventAction)), last_send_time_ms_(-intervalMs) {}

  // True when the value went through (and the action, if any, ran with it).
  bool Send(T value) {
    const int64_t now = GetCurrentTimeMs();
    if (now - last_send_time_ms_ < interval_ms_) return false;
    last_send_time_ms_ = now;
    if (event_action_) event_action_(std::move(value));
    return true;
  }

  // Counts the interval from start-up again: the next Send passes once the clock has reached it.
  void Reset() { last_send_time_ms_ = 0; }

  int64_t TimeSinceLastSendMs() const { return GetCurrentTimeMs() - last_send_time_ms_; }

  // Milliseconds of real time since start-up, truncated.
  // NOTE: read in double; a 32-bit float of seconds would lose whole milliseconds after a few hours.
  static int64_t GetCurrentTimeMs() {
    return static_cast<int64_t>(engine::Time::realtimeSinceStartupAsDouble() * 1000.0);
  }

 private:
  int64_t interval_ms_;
  std::function<void(T)> event_action_;
  int64_t last_send_time_ms_;
};

}  // namespace tovak::game
