#include "game/foundation/runtime/timer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/async/awaitables.h"
#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "game/foundation/text/format.h"

namespace tovak::game {
namespace {

void CheckTime(double value) {
  if (std::isnan(value)) throw std::invalid_argument("Timer time must not be NaN");
}

// Takes the callback by value: the copy survives a callback that replaces itself or destroys the timer.
void Raise(Timer& timer, Timer::Callback callback) {
  if (callback) callback(timer);
}

}  // namespace

Timer::Timer(double startTime, double targetTime, Callback onTimeElapsed, Callback onTimeOver) {
  SetTargetTime(targetTime);
  SetStartTime(startTime);
  on_elapsed_ = std::move(onTimeElapsed);
  on_time_over_ = std::move(onTimeOver);
}

Timer::Timer(Callback onTimeElapsed, Callback onTimeOver)
    : Timer(0, 0, std::move(onTimeElapsed), std::move(onTimeOver)) {}

// NOTE: stops the routine even while the app quits (unlike Stop), since the routine refers to this timer.
Timer::~Timer() { StopOnHost(); }

void Timer::Dispose() { Dispose(true); }

void Timer::Dispose(bool disposing) {
  if (disposed_ || !disposing) return;
  Stop();
  on_elapsed_ = nullptr;
  on_time_over_ = nullptr;
  disposed_ = true;
}

void Timer::Start() {
  if (IsRunning()) {
    engine::Debug::LogWarning("Time is continue.You have to stop first for start it !");
    return;
  }
  TimerManager* host = TimerManager::Instance();
  if (!host) return;  // no engine, or quitting: nothing is left to tick the timer

  // The routine is registered first and only waits for frames; its first step runs below, so that the
  // handle is known (and Stop works) while the first callbacks run. The start is called before
  // StartRoutine returns, so it takes this frame's values by reference: two pointers fit the function.
  struct Launch {
    std::weak_ptr<void> alive;
    float clockStart;
    engine::CancellationToken token;
  } launch{alive_, engine::Time::realtimeSinceStartup(), {}};
  const std::weak_ptr<void>& alive = launch.alive;
  const engine::CancellationToken& token = launch.token;
  const engine::RoutineHandle handle =
      host->StartRoutine([this, &launch](engine::CancellationToken routineToken) {
        launch.token = routineToken;
        return Run(routineToken, launch.alive, launch.clockStart);
      });
  if (handle == 0) return;  // the host refused and logged why
  routine_ = handle;
  host_ = host;

  start_time_ = last_elapsed_time_;
  current_time_ = last_elapsed_time_;
  FindTimeWay();
  Raise(*this, on_elapsed_);
  if (alive.expired() || token.IsCancellationRequested()) return;
  FinishIfOver(alive);
}

void Timer::Start(double startTime) {
  std::weak_ptr<void> alive = alive_;
  SetStartTime(startTime);
  if (!alive.expired()) Start();
}

void Timer::StartCountdown(int64_t remainingMs) {
  // NOTE: a whole millisecond below the limit, so that rounding the shown time stays in range.
  Start(std::min(static_cast<double>(remainingMs), kMaxMilliseconds - 1));
}

void Timer::Stop() {
  if (!IsRunning() || !TimerManager::Instance()) return;
  StopOnHost();
}

void Timer::SetStartTime(double startTime) {
  CheckTime(startTime);
  start_time_ = startTime;
  current_time_ = startTime;
  last_elapsed_time_ = startTime;
  FindTimeWay();
  Raise(*this, on_elapsed_);
}

void Timer::SetTargetTime(double targetTime) {
  CheckTime(targetTime);
  target_time_ = targetTime;
  last_elapsed_time_ = current_time_;
  FindTimeWay();
}

void Timer::FindTimeWay() { time_way_ = target_time_ - start_time_ >= 0 ? 1 : -1; }

bool Timer::IsRunning() const { return routine_ != 0 && host_; }

bool Timer::IsTimeover() const {
  return time_way_ == 1 ? current_time_ >= target_time_ : current_time_ <= target_time_;
}

float Timer::Progress() const {
  if (target_time_ == start_time_) return 1;
  const auto share = static_cast<float>((current_time_ - start_time_) / (target_time_ - start_time_));
  return std::clamp(share, 0.0f, 1.0f);
}

TimeSpan Timer::ToTimeSpan() const {
  // Whole milliseconds, half away from zero, as the platform's duration from milliseconds does.
  if (std::isnan(current_time_))
    throw std::invalid_argument("TimeSpan does not accept floating point Not-a-Number values.");
  const double rounded = current_time_ + (current_time_ >= 0 ? 0.5 : -0.5);
  if (rounded > kMaxMilliseconds || rounded < -kMaxMilliseconds)
    throw std::overflow_error("TimeSpan overflowed because the duration is too long.");
  return TimeSpan(static_cast<int64_t>(rounded) * DateTime::kTicksPerMillisecond);
}

std::string Timer::ToStringHHDDMM() const { return DateUtils::ToStringHHDDMM(ToTimeSpan()); }

std::string Timer::ToStringDDMM() const {
  const int64_t ticks = ToTimeSpan().count();
  return Format("{0:00}:{1:00}", {ticks / DateTime::kTicksPerMinute % 60, ticks / DateTime::kTicksPerSecond % 60});
}

engine::Task<void> Timer::Run(engine::CancellationToken token, std::weak_ptr<void> alive, float clockStart) {
  while (true) {
    // A stop ends the routine without an exception: chips stop their timers by the hundred.
    auto frame = engine::NextFrameUnlessCanceled(token);
    if (!co_await frame || alive.expired()) co_return;

    // NOTE: 32-bit float on purpose, as the engine's clock: quoted values depend on this rounding.
    const float elapsedSeconds = engine::Time::realtimeSinceStartup() - clockStart;
    const float elapsedMilliseconds = elapsedSeconds * 1000.0f;
    current_time_ = start_time_ + static_cast<double>(elapsedMilliseconds) * time_way_;

    const bool tick = time_way_ == -1 ? current_time_ <= last_elapsed_time_ - interval_
                                     : time_way_ == 1 && current_time_ >= last_elapsed_time_ + interval_;
    if (tick) {
      // The next tick is measured from this frame's value, not from the previous tick plus the interval.
      last_elapsed_time_ = current_time_;
      Raise(*this, on_elapsed_);
      // A callback that stopped (or restarted) the timer ends this routine here, before any more callbacks.
      if (alive.expired() || token.IsCancellationRequested()) co_return;
    }
    if (FinishIfOver(alive)) co_return;
  }
}

bool Timer::FinishIfOver(const std::weak_ptr<void>& alive) {
  if (!IsTimeover()) return false;
  StopOnHost();  // cleared first, so a callback may start the timer again
  current_time_ = target_time_;
  Raise(*this, on_elapsed_);
  if (!alive.expired()) Raise(*this, on_time_over_);
  return true;
}

void Timer::StopOnHost() {
  TimerManager* host = host_.get();
  const engine::RoutineHandle handle = routine_;
  routine_ = 0;
  host_ = nullptr;
  if (host && handle != 0) host->StopRoutine(handle);
}

}  // namespace tovak::game
