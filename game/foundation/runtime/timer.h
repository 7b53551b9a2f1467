#pragma once
// Timer: counts a value in milliseconds from a start value towards a target, up when the target is larger
// and down otherwise, on the engine's real-time clock (unscaled, not paused with game time). It calls
// OnElapsed at its start, on every ElapsedInterval of counted time and at its end, then OnTimeOver once
// the target is reached. Its per-frame routine runs on TimerManager. Main thread only.
//
// NOTE: the routine refers to the timer, so a Timer neither copies nor moves; its destructor stops the
// routine, and a callback may destroy the timer it was called for.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "game/foundation/text/date_utils.h"
#include "game/foundation/runtime/timer_manager.h"

namespace tovak::game {

class Timer {
 public:
  using Callback = std::function<void(Timer&)>;

  static constexpr double kDefaultInterval = 1000;
  // The longest time a timer can show: the duration's tick range (100 ns) in whole milliseconds.
  static constexpr double kMaxMilliseconds = 922337203685477.0;

  // The callbacks are set after the start value, so none is called during construction.
  // std::invalid_argument when a time is NaN.
  Timer(double startTime, double targetTime, Callback onTimeElapsed = {}, Callback onTimeOver = {});
  Timer(Callback onTimeElapsed, Callback onTimeOver);
  virtual ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  virtual void Dispose();
  // disposing false does nothing; otherwise stops the timer and clears both callbacks, once.
  virtual void Dispose(bool disposing);

  // Starts the routine on TimerManager; its first step runs at once. While running it only logs a warning;
  // without a host (no engine, or the app quitting) nothing starts.
  virtual void Start();
  // Restarts from startTime: sets the values, calls OnElapsed, then Start().
  void Start(double startTime);
  // Start(remainingMs) for a countdown computed from stored or remote times: held within what the timer
  // can show, so a far-off end counts down from the longest time instead of failing to show.
  void StartCountdown(int64_t remainingMs);
  // Stops the routine without a callback; a later Start() resumes from LastElapsedTime.
  virtual void Stop();

  double StartTime() const { return start_time_; }
  // Sets the start, current and last elapsed values and calls OnElapsed, without starting the routine.
  void SetStartTime(double startTime);
  double TargetTime() const { return target_time_; }
  void SetTargetTime(double targetTime);
  double CurrentTime() const { return current_time_; }
  void SetCurrentTime(double currentTime) { current_time_ = currentTime; }
  int32_t TimeWay() const { return time_way_; }
  void SetTimeWay(int32_t timeWay) { time_way_ = timeWay; }
  double LastElapsedTime() const { return last_elapsed_time_; }
  void SetLastElapsedTime(double lastElapsedTime) { last_elapsed_time_ = lastElapsedTime; }
  double ElapsedInterval() const { return interval_; }
  void SetElapsedInterval(double interval) { interval_ = interval; }
  const Callback& OnElapsed() const { return on_elapsed_; }
  void SetOnElapsed(Callback callback) { on_elapsed_ = std::move(callback); }
  const Callback& OnTimeOver() const { return on_time_over_; }
  void SetOnTimeOver(Callback callback) { on_time_over_ = std::move(callback); }

  void FindTimeWay();
  bool IsRunning() const;
  bool IsTimeover() const;
  bool IsDisposed() const { return disposed_; }
  // 1 when start and target are equal, else the counted share of the way, clamped to 0..1.
  float Progress() const;
  double CurrentTimeBySecond() const { return current_time_ / 1000; }
  // CurrentTime as whole milliseconds, rounded half away from zero. std::invalid_argument for NaN,
  // std::overflow_error beyond the duration's range.
  TimeSpan ToTimeSpan() const;
  std::string ToStringHHDDMM() const;  // "26:03:09": total hours, minutes, seconds
  std::string ToStringDDMM() const;    // "03:09": minutes and seconds only

 private:
  // Waits for each frame and counts; the first step runs in Start().
  engine::Task<void> Run(engine::CancellationToken token, std::weak_ptr<void> alive, float clockStart);
  // The end test; true when the timer ended (its end callbacks have run).
  bool FinishIfOver(const std::weak_ptr<void>& alive);
  // Clears the handle, then stops the routine on its host.
  void StopOnHost();

  double interval_ = kDefaultInterval;
  double target_time_ = 0;
  double start_time_ = 0;
  engine::RoutineHandle routine_ = 0;
  engine::Ref<TimerManager> host_;
  bool disposed_ = false;
  double current_time_ = 0;
  int32_t time_way_ = 1;
  double last_elapsed_time_ = 0;
  Callback on_elapsed_;
  Callback on_time_over_;
  // Expires with the timer: a routine checks it after every callback, which may have destroyed us.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tovak::game
