#include "engine/async/task_state.h"

#include "engine/async/errors.h"

namespace tovak::engine::detail {

void ResumeReporting(std::coroutine_handle<> handle) noexcept {
  try {
    handle.resume();
  } catch (...) {
    ReportUnhandledException(std::current_exception());
  }
}

void Continuation::Run() noexcept {
  if (handle_) {
    ResumeReporting(handle_.Release());
    return;
  }
  try {
    auto callback = std::move(callback_);
    if (callback) callback();
  } catch (...) {
    ReportUnhandledException(std::current_exception());
  }
}

bool TaskStateBase::Suspend(std::coroutine_handle<> handle) {
  std::unique_lock lock(mutex_);
  switch (status_.load(std::memory_order_relaxed)) {
    case TaskStatus::Pending:
      continuations_.emplace_back(handle);
      return true;
    case TaskStatus::Abandoned:
      lock.unlock();
      handle.destroy();
      return true;
    default:
      return false;
  }
}

void TaskStateBase::OnCompleted(Continuation continuation) {
  {
    std::lock_guard lock(mutex_);
    TaskStatus status = status_.load(std::memory_order_relaxed);
    if (status == TaskStatus::Pending) {
      continuations_.push_back(std::move(continuation));
      return;
    }
    if (status == TaskStatus::Abandoned) return;  // dropped (after the unlock, at scope end)
  }
  continuation.Run();
}

void TaskStateBase::Abandon() noexcept {
  std::vector<Continuation> dropped;
  {
    std::lock_guard lock(mutex_);
    if (status_.load(std::memory_order_relaxed) != TaskStatus::Pending) return;
    status_.store(TaskStatus::Abandoned, std::memory_order_release);
    dropped.swap(continuations_);
  }
  // `dropped` destroys the waiting frames here, outside the lock; that may cascade further up.
}

TaskStatus TaskStateBase::Classify(const std::exception_ptr& error) {
  if (!error) return TaskStatus::Succeeded;
  try {
    std::rethrow_exception(error);
  } catch (const OperationCanceled&) {
    return TaskStatus::Canceled;
  } catch (...) {
    return TaskStatus::Faulted;
  }
}

}  // namespace tovak::engine::detail
