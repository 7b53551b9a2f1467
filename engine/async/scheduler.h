#pragma once
// Scheduler: the main thread's frame-driven queues. The engine's frame loop calls, each frame and in
// this order: BeginFrame, RunPosted, RunUpdate, RunEndOfFrame. Frame and time waits (awaitables.h)
// queue their coroutines here; the scheduler owns a waiting coroutine until it resumes it, and its
// destructor destroys the ones still waiting.
//
// What a resumed coroutine (or a WaitUntil predicate, or a posted action) may do: anything, including
// starting and cancelling waits and stopping other routines. A wait started during a frame function is
// left for its next call; a wait cancelled during one is resumed by ResumeCanceled at once, wherever it
// sits in the queues, and never resumed a second time. A waiting frame that its owner destroyed
// (task_owner.h) is passed over: its wait is gone with it.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/task_state.h"
#include "engine/async/thread_pool.h"

namespace tovak::engine {

// Scaled game time, unscaled game time, the real clock (all as passed to BeginFrame).
enum class DelayType { DeltaTime, UnscaledDeltaTime, Realtime };

namespace detail {

enum class WaitKind : unsigned char { NextFrame, EndOfFrame, Delay, Until };

// One wait's parameters and outcome. It lives in the awaiter, inside the waiting coroutine's frame,
// so the scheduler only queues a pointer to it.
struct WaitRecord {
  WaitKind kind = WaitKind::NextFrame;
  DelayType type = DelayType::DeltaTime;
  double due = 0;  // seconds, for Delay
  CancellationToken token;
  std::function<bool()> predicate;  // for Until
  // Written by the scheduler before it resumes the coroutine.
  bool canceled = false;
  std::exception_ptr error;

  void ThrowIfFailed() const;
};

// The task of a wait that needs no coroutine of its own (Delay): the scheduler completes it when the wait
// is over, and the awaiting coroutine goes on inline from there. It carries the wait's record.
struct WaitTaskState final : TaskState<void> {
  WaitRecord record;
};

// A queued wait's task: dropped while still pending (the scheduler goes away), it is abandoned, so that
// whoever awaits it is destroyed in cascade, as a waiting coroutine frame would be.
class WaitTaskHold {
 public:
  WaitTaskHold() = default;
  explicit WaitTaskHold(std::shared_ptr<WaitTaskState> state) : state_(std::move(state)) {}
  WaitTaskHold(WaitTaskHold&& other) noexcept = default;
  WaitTaskHold& operator=(WaitTaskHold&& other) noexcept {
    if (this != &other) {
      Reset();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  WaitTaskHold(const WaitTaskHold&) = delete;
  WaitTaskHold& operator=(const WaitTaskHold&) = delete;
  ~WaitTaskHold() { Reset(); }

  explicit operator bool() const { return state_ != nullptr; }
  std::shared_ptr<WaitTaskState> Release() { return std::move(state_); }
  void Reset() noexcept {
    if (std::shared_ptr<WaitTaskState> state = std::move(state_)) state->Abandon();
  }

 private:
  std::shared_ptr<WaitTaskState> state_;
};

struct SchedulerAccess;

}  // namespace detail

class Scheduler {
 public:
  Scheduler();  // the constructing thread becomes the main thread
  // Main thread. Joins the pool first (its jobs may still post here), then destroys the posted actions
  // and every coroutine frame still waiting here.
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // The scheduler the running engine installed, or nullptr. The installed one must outlive its use.
  static Scheduler* Current();
  static void SetCurrent(Scheduler* scheduler);

  // Any thread: runs `action` on the main thread in the next RunPosted. Throws std::invalid_argument
  // for an empty action.
  void Post(std::function<void()> action);
  bool IsMainThread() const { return std::this_thread::get_id() == main_thread_; }

  // Main thread only, in this order each frame; they throw std::logic_error from another thread or
  // when re-entered. Times are in seconds.
  void BeginFrame(int64_t frameCount, double time, double unscaledTime, double realtime);
  // Runs what was posted before the call; what is posted during it waits for the next frame.
  // An action that throws is reported to the unhandled-exception handler; the rest still run.
  void RunPosted();
  // Fires due CancelAfter timers, then resumes, in the order they started waiting: NextFrame waiters
  // from earlier frames, due Delays, WaitUntils whose predicate holds, and cancelled waits (they throw
  // OperationCanceled). What starts waiting during the call is left for the next one.
  void RunUpdate();
  // Resumes the EndOfFrame waiters queued before the call (cancelled ones throw OperationCanceled).
  void RunEndOfFrame();

  // Main thread: resumes at once, by throwing OperationCanceled, every frame or time wait whose token is
  // cancelled, so a stopped routine unwinds before its owner goes away; also the waits that a running
  // frame function has walked past or not reached yet (a WaitUntil whose predicate is running is left
  // to its RunUpdate, which sees the cancelled token when the predicate returns).
  void ResumeCanceled();

  double Now(DelayType type) const;  // as of the last BeginFrame; 0 before the first
  int64_t FrameCount() const { return frame_count_; }
  // Any thread. Created on first use with min(4, hardware threads) threads, at least 1.
  ThreadPool& Pool();

 private:
  friend struct detail::SchedulerAccess;

  struct Waiter {
    detail::OwnedHandle handle;
    detail::WaitRecord* record = nullptr;
    uint64_t serial = 0;  // the frame it started waiting in (see serial_)
    detail::WaitTaskHold task;  // instead of a handle: the task this wait completes

    bool Waiting() const { return task || handle; }
  };
  struct CancelTimer {
    std::weak_ptr<detail::CancellationState> state;
    double due = 0;
    uint64_t generation = 0;
  };
  class PhaseGuard;

  void AddWaiter(detail::OwnedHandle&& handle, detail::WaitRecord* record);
  void AddWaitTask(std::shared_ptr<detail::WaitTaskState> task);
  // Whether a wait of any kind but Until is over; a cancelled token ends it too (marked canceled).
  bool IsDue(Waiter& waiter) const;
  // Resumes the waiter's coroutine, or completes its task, once it is taken off its queue.
  static void Finish(Waiter& waiter);
  void AddCancelTimer(std::shared_ptr<detail::CancellationState> state, double due, uint64_t generation);
  // Releases the waiter's handle when it is due (or cancelled), else leaves it queued.
  std::coroutine_handle<> TakeIfDue(Waiter& waiter);
  void FireCancelTimers();

  std::thread::id main_thread_;
  bool in_phase_ = false;
  int64_t frame_count_ = 0;
  // Counts BeginFrame calls. NOTE: kept apart from frame_count_ so that a wait started before the first
  // frame (serial 0) resumes in the first one whatever number the engine gives it.
  uint64_t serial_ = 0;
  double time_ = 0;
  double unscaled_time_ = 0;
  double realtime_ = 0;

  std::mutex post_mutex_;
  std::vector<std::function<void()>> posted_;
  std::vector<std::function<void()>> running_;

  // The *Scratch_ vectors are swapped with the queues while they run, so a steady frame reuses
  // capacity instead of allocating.
  std::vector<Waiter> update_waiters_;
  std::vector<Waiter> update_scratch_;
  std::vector<Waiter> end_waiters_;
  std::vector<Waiter> end_scratch_;
  std::vector<CancelTimer> timers_;
  std::vector<CancelTimer> timer_scratch_;
  std::vector<Waiter> canceled_scratch_;  // ResumeCanceled's, while not nested
  bool resuming_canceled_ = false;

  std::mutex pool_mutex_;
  std::unique_ptr<ThreadPool> pool_;
};

namespace detail {

// What the awaitables and CancellationTokenSource use of the scheduler's internals.
struct SchedulerAccess {
  // Scheduler::Current(), checked: std::logic_error without one or off its main thread.
  static Scheduler& MainThreadScheduler();
  static void AddWaiter(Scheduler& scheduler, OwnedHandle&& handle, WaitRecord* record) {
    scheduler.AddWaiter(std::move(handle), record);
  }
  static void AddWaitTask(Scheduler& scheduler, std::shared_ptr<WaitTaskState> task) {
    scheduler.AddWaitTask(std::move(task));
  }
  static void AddCancelTimer(Scheduler& scheduler, std::shared_ptr<CancellationState> state, double due,
                             uint64_t generation) {
    scheduler.AddCancelTimer(std::move(state), due, generation);
  }
};

}  // namespace detail
}  // namespace tovak::engine
