#pragma once
// What a coroutine awaits: frame and time waits on Scheduler::Current(), combinators over tasks,
// and work on the thread pool.
//
// Frame and time waits start on the main thread (std::logic_error elsewhere, or without a running
// scheduler: "No scheduler is running"). A cancelled token makes the co_await throw OperationCanceled:
// checked when the wait starts, then each frame.
//
// NOTE (g++ 12): bind what you await to a local: `auto wait = Delay(100); co_await wait;`.

#include <array>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/scheduler.h"
#include "engine/async/task.h"

namespace tovak::engine {

namespace detail {

// Awaiter for one scheduler wait. Reusable: each co_await starts a new wait.
class SchedulerAwaiter : private WaitRecord {
 public:
  SchedulerAwaiter(WaitKind waitKind, CancellationToken waitToken) {
    kind = waitKind;
    token = std::move(waitToken);
  }
  SchedulerAwaiter(DelayType delayType, double dueSeconds, CancellationToken waitToken)
      : SchedulerAwaiter(WaitKind::Delay, std::move(waitToken)) {
    type = delayType;
    due = dueSeconds;
  }
  SchedulerAwaiter(std::function<bool()> until, CancellationToken waitToken)
      : SchedulerAwaiter(WaitKind::Until, std::move(waitToken)) {
    predicate = std::move(until);
  }

  bool await_ready();
  template <class P>
  void await_suspend(std::coroutine_handle<P> handle) {
    Queue(SuspendFrame(handle, FrameStateOf(handle)));
  }
  void await_resume() const { ThrowIfFailed(); }

 protected:
  // True when the wait ended by its token; any other failure is rethrown.
  bool CanceledOrThrow() const {
    if (error) std::rethrow_exception(error);
    return canceled;
  }

 private:
  void Queue(OwnedHandle handle);

  Scheduler* scheduler_ = nullptr;
};

// The same wait, but a cancelled token ends it with false instead of throwing OperationCanceled.
class SchedulerAwaiterUnlessCanceled : public SchedulerAwaiter {
 public:
  using SchedulerAwaiter::SchedulerAwaiter;
  bool await_resume() const { return !CanceledOrThrow(); }
};

Task<void> WhenAllStates(std::vector<std::shared_ptr<TaskStateBase>> states);
Task<size_t> WhenAnyStates(std::vector<std::shared_ptr<TaskStateBase>> states);
Task<bool> TimeoutState(std::shared_ptr<TaskStateBase> task, int milliseconds, DelayType type);

template <class T>
std::vector<std::shared_ptr<TaskStateBase>> StatesOf(const std::vector<Task<T>>& tasks) {
  std::vector<std::shared_ptr<TaskStateBase>> states;
  states.reserve(tasks.size());
  for (const auto& task : tasks) states.push_back(TaskAccess::State(task));
  return states;
}

template <class T>
Task<std::vector<T>> CollectResults(std::vector<Task<T>> tasks, Task<void> all) {
  co_await all;
  std::vector<T> values;
  values.reserve(tasks.size());
  for (const auto& task : tasks) values.push_back(task.Result());
  co_return values;
}

template <size_t N>
Task<void> WhenAllOfArray(std::array<Task<void>, N> tasks, size_t count) {
  std::exception_ptr first;
  for (size_t i = 0; i < count; ++i) {
    try {
      co_await tasks[i];
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

}  // namespace detail

// Resumes in the RunUpdate of the frame after the one it starts in (the first frame, before any).
inline auto NextFrame(CancellationToken token = {}) {
  return detail::SchedulerAwaiter(detail::WaitKind::NextFrame, std::move(token));
}

// NextFrame for a routine that is stopped often on a hot path: true after the frame, false (no
// exception, which would allocate) when the token is cancelled; the routine then ends by itself.
//   auto frame = NextFrameUnlessCanceled(token); if (!co_await frame) co_return;
inline auto NextFrameUnlessCanceled(CancellationToken token) {
  return detail::SchedulerAwaiterUnlessCanceled(detail::WaitKind::NextFrame, std::move(token));
}

// Resumes in the next RunEndOfFrame that starts after it does.
inline auto EndOfFrame(CancellationToken token = {}) {
  return detail::SchedulerAwaiter(detail::WaitKind::EndOfFrame, std::move(token));
}

// Done in the first RunUpdate where Now(type) >= Now(type) at the call + milliseconds (never at once).
// std::invalid_argument for a negative time. Its task has no coroutine of its own: an owner
// (ForgetOwnedBy, OwnedBy) has no frame to stop, and the task ends by its time or its token.
Task<void> Delay(int milliseconds, DelayType type = DelayType::DeltaTime, CancellationToken token = {});

// The same wait as `co_await Delay(...)`, queued with the awaiting coroutine itself rather than as a task
// of its own: for a hot path that awaits it at once. It is no Task, so it cannot be kept, combined or
// owned. std::invalid_argument for a negative time. Main thread.
//   auto wait = DelayInPlace(ms, DelayType::DeltaTime, token); co_await wait;
detail::SchedulerAwaiter DelayInPlace(int milliseconds, DelayType type = DelayType::DeltaTime, CancellationToken token = {});

// Checks `predicate` at once, then in every RunUpdate (main thread). If it throws, the task fails with
// that exception. std::invalid_argument for an empty predicate.
Task<void> WaitUntil(std::function<bool()> predicate, CancellationToken token = {});

// All the tasks' results, in order. After every task finished, the first failure in order is rethrown.
// The tasks must be valid (std::logic_error).
template <class T>
  requires(!std::is_void_v<T>)
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
  auto all = detail::WhenAllStates(detail::StatesOf(tasks));
  return detail::CollectResults<T>(std::move(tasks), std::move(all));
}

Task<void> WhenAll(std::vector<Task<void>> tasks);

// The first `count` of a fixed array of tasks, kept in the waiting task's own frame, so that no list is
// made: done when all are, then rethrows the first failure in order. std::out_of_range for a count past
// the array, std::logic_error for an invalid task among them.
template <size_t N>
Task<void> WhenAll(std::array<Task<void>, N> tasks, size_t count) {
  if (count > N) throw std::out_of_range("WhenAll count is beyond the tasks");
  for (size_t i = 0; i < count; ++i) (void)detail::TaskAccess::State(tasks[i]);
  return detail::WhenAllOfArray(std::move(tasks), count);
}

// Heterogeneous: read the results from the tasks themselves once it is done.
template <class... Ts>
Task<void> WhenAll(Task<Ts>... tasks) {
  return detail::WhenAllStates({detail::TaskAccess::State(tasks)...});
}

// The index of the first task to finish, successfully or not (the lowest index when several already
// have). std::invalid_argument for no tasks.
template <class T>
Task<size_t> WhenAny(std::vector<Task<T>> tasks) {
  return detail::WhenAnyStates(detail::StatesOf(tasks));
}

template <class... Ts>
Task<size_t> WhenAny(Task<Ts>... tasks) {
  return detail::WhenAnyStates({detail::TaskAccess::State(tasks)...});
}

// True when `task` finished within the time (rethrowing its exception, if any); false when the time
// ran out first, which is no error. The task itself runs on either way.
template <class T>
Task<bool> Timeout(Task<T> task, int milliseconds, DelayType type = DelayType::UnscaledDeltaTime) {
  return detail::TimeoutState(detail::TaskAccess::State(task), milliseconds, type);
}

// Runs `fn` on Scheduler::Current()->Pool() and completes the task on the main thread, through Post,
// with its result or exception. Any thread; std::logic_error without a running scheduler.
template <class F>
auto RunOnThreadPool(F fn) -> Task<std::invoke_result_t<F>> {
  using R = std::invoke_result_t<F>;
  Scheduler* scheduler = Scheduler::Current();
  if (!scheduler) throw std::logic_error("No scheduler is running");

  TaskCompletionSource<R> source;
  Task<R> task = source.GetTask();
  // std::function needs copyable callables: share what may be move-only.
  auto job = std::make_shared<F>(std::move(fn));
  scheduler->Pool().Enqueue([scheduler, job, source]() mutable {
    struct Outcome {
      std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> value{};
      std::exception_ptr error;
    };
    auto outcome = std::make_shared<Outcome>();
    try {
      if constexpr (std::is_void_v<R>) {
        (*job)();
      } else {
        outcome->value.emplace((*job)());
      }
    } catch (...) {
      outcome->error = std::current_exception();
    }
    scheduler->Post([source = std::move(source), outcome]() mutable {
      if (outcome->error) {
        source.TrySetException(outcome->error);
      } else if constexpr (std::is_void_v<R>) {
        source.TrySetResult();
      } else {
        source.TrySetResult(std::move(*outcome->value));
      }
    });
  });
  return task;
}

}  // namespace tovak::engine
