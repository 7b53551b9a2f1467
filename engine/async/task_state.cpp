#include "engine/async/task_state.h"

#include <stdexcept>

#include "engine/async/errors.h"

namespace tovak::engine::detail {

void ResumeReporting(std::coroutine_handle<> handle) noexcept {
  try {
    handle.resume();
  } catch (...) {
    ReportUnhandledException(std::current_exception());
  }
}

OwnedHandle::operator bool() const { return handle_ && !(frame_ && frame_->IsFrameGone()); }

std::coroutine_handle<> OwnedHandle::Release() {
  std::coroutine_handle<> handle = std::exchange(handle_, {});
  std::shared_ptr<TaskStateBase> frame = std::move(frame_);
  if (handle && frame && !frame->ClaimFrame()) return {};
  return handle;
}

OwnedHandle SuspendFrame(std::coroutine_handle<> handle, std::shared_ptr<TaskStateBase> frame) {
  if (frame && frame->IsOwnerDropped()) {
    handle.destroy();
    return {};
  }
  if (frame) frame->MarkFrameWaiting();
  return OwnedHandle(handle, std::move(frame));
}

void Continuation::Run() noexcept {
  if (handle_) {
    if (std::coroutine_handle<> handle = handle_.Release()) ResumeReporting(handle);
    return;
  }
  try {
    auto callback = std::move(callback_);
    if (callback) callback();
  } catch (...) {
    ReportUnhandledException(std::current_exception());
  }
}

bool TaskStateBase::Suspend(std::coroutine_handle<> handle, std::shared_ptr<TaskStateBase> frame) {
  if (frame && frame->IsOwnerDropped()) {
    handle.destroy();  // outside the lock: the cascade may reach this state
    return true;
  }
  std::unique_lock lock(mutex_);
  switch (status_.load(std::memory_order_relaxed)) {
    case TaskStatus::Pending:
      // Marked waiting under this lock, so that a completion on another thread resumes it only after.
      if (frame) frame->MarkFrameWaiting();
      continuations_.emplace_back(OwnedHandle(handle, std::move(frame)));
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

bool TaskStateBase::IsOwnerDropped() const { return owner_ && owner_->dropped; }

void TaskStateBase::SetOwner(std::shared_ptr<OwnerCore> owner) {
  if (owner_ == owner) return;
  if (owner_) throw std::logic_error("The task has an owner already");
  owner_ = std::move(owner);
  if (owner_->dropped) DropFrame();
}

void TaskStateBase::DropFrame() noexcept {
  FrameMark waiting = FrameMark::Waiting;
  if (!frame_mark_.compare_exchange_strong(waiting, FrameMark::Gone, std::memory_order_acq_rel)) return;
  // Its locals' destructors run here; the promise abandons this state, which destroys its awaiters.
  std::exchange(frame_, {}).destroy();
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
