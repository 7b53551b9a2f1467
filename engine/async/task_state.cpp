/*
 * Carries out the handover of suspended coroutine frames between the task they await, the holder
 * that resumes them and the owner that may destroy them. The frame mark decides who gets a waiting
 * frame: Release moves it from Waiting to Running, DropFrame from Waiting to Gone, and only one of
 * them can succeed. A frame dropped while it runs is caught when it next suspends. Frames are
 * destroyed and continuations run outside the state's lock, because both can lead back to the same
 * state.
 */
#include "engine/async/task_state.h"

#include <algorithm>

#include "engine/async/errors.h"
#include "engine/async/scheduler.h"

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
  // Both members are emptied first, so a second call returns null. Whoever needs FrameState()
  // afterwards must copy it before this call.
  std::coroutine_handle<> handle = std::exchange(handle_, {});
  std::shared_ptr<TaskStateBase> frame = std::move(frame_);
  if (handle && frame && !frame->ClaimFrame()) return {};
  return handle;
}

OwnedHandle SuspendFrame(std::coroutine_handle<> handle, std::shared_ptr<TaskStateBase> frame) {
  if (frame && frame->IsOwnerDropped()) {
    TaskStateBase::EndDroppedFrame(frame, handle);
    return {};
  }
  // Must come before the handover: Release claims only a Waiting frame, so an unmarked one would
  // be neither resumed nor destroyed by its holder.
  if (frame) frame->MarkFrameWaiting();
  return OwnedHandle(handle, std::move(frame));
}

void Continuation::Run() noexcept {
  if (reported_) {
    if (reported_->Status() == TaskStatus::Faulted) ReportUnhandledException(reported_->Error());
    return;
  }
  // Reads as false when the owner has destroyed the frame; control then falls through to an empty
  // callback and nothing runs.
  if (handle_) {
    if (std::coroutine_handle<> handle = handle_.Release()) ResumeReporting(handle);
    return;
  }
  try {
    // Moved to a local so that its captures are destroyed right after the call, not when the
    // continuation goes.
    auto callback = std::move(callback_);
    if (callback) callback();
  } catch (...) {
    ReportUnhandledException(std::current_exception());
  }
}

bool TaskStateBase::Suspend(std::coroutine_handle<> handle, std::shared_ptr<TaskStateBase> frame) {
  if (frame && frame->IsOwnerDropped()) {
    EndDroppedFrame(frame, handle);  // outside the lock: the frame's destructors may reach this state
    return true;
  }
  std::unique_lock lock(lock_);
  switch (status_.load(std::memory_order_relaxed)) {
    case TaskStatus::Pending:
      // Marked waiting under this lock, so that a completion on another thread resumes it only after.
      if (frame) frame->MarkFrameWaiting();
      continuations_.push_back(Continuation(OwnedHandle(handle, std::move(frame))));
      return true;
    case TaskStatus::Abandoned:
      // StateLock is not recursive: a destructor in the frame that reached this state under the
      // lock would spin forever.
      lock.unlock();
      handle.destroy();
      return true;
    default:
      return false;
  }
}

void TaskStateBase::OnCompleted(Continuation continuation) {
  {
    std::lock_guard lock(lock_);
    TaskStatus status = status_.load(std::memory_order_relaxed);
    if (status == TaskStatus::Pending) {
      continuations_.push_back(std::move(continuation));
      return;
    }
    if (status == TaskStatus::Abandoned) return;  // dropped (after the unlock, at scope end)
  }
  // Already done, so it runs here without the lock and may itself call into this state.
  continuation.Run();
}

void TaskStateBase::Abandon() noexcept {
  ContinuationList dropped;
  {
    std::lock_guard lock(lock_);
    // A finished task keeps its outcome; once Abandoned is stored, a later TryComplete returns
    // false.
    if (status_.load(std::memory_order_relaxed) != TaskStatus::Pending) return;
    status_.store(TaskStatus::Abandoned, std::memory_order_release);
    dropped.swap(continuations_);
  }
  // `dropped` destroys the waiting frames here, outside the lock; that may cascade further up.
}

bool TaskStateBase::IsOwnerDropped() const {
  // SetOwner fills `owner_` before the list, so a null `owner_` means that there are no owners.
  if (!owner_) return false;
  if (owner_->dropped) return true;
  for (const auto& owner : more_owners_)
    if (owner->dropped) return true;
  return false;
}

void TaskStateBase::SetOwner(const std::shared_ptr<TaskStateBase>& state, std::shared_ptr<OwnerCore> owner) {
  // Read now, since `owner` may be moved from below.
  const bool dropped = owner->dropped;
  if (!state->owner_) {
    state->owner_ = std::move(owner);
  } else if (state->owner_ != owner) {
    auto& more = state->more_owners_;
    if (std::find(more.begin(), more.end(), owner) == more.end()) more.push_back(std::move(owner));
  }
  if (dropped) DropFrame(state);
}

namespace {

// Ends a dropped task when posted; abandons it when the scheduler goes without running it.
struct DroppedTaskEnd {
  DroppedTaskEnd(std::shared_ptr<TaskStateBase> ended, bool endsVoid) : state(std::move(ended)), returnsVoid(endsVoid) {}
  // A copy would abandon the task from its own destructor, perhaps before Run.
  DroppedTaskEnd(const DroppedTaskEnd&) = delete;
  DroppedTaskEnd& operator=(const DroppedTaskEnd&) = delete;
  ~DroppedTaskEnd() { state->Abandon(); }  // no-op once ended
  void Run() {
    state->TryComplete([this] {
      // Runs under the state's lock, so it only stores. With no error stored, a Task<void> is
      // classified as Succeeded.
      if (!returnsVoid) state->SetErrorWhilePending(std::make_exception_ptr(OperationCanceled()));
    });
  }

  std::shared_ptr<TaskStateBase> state;
  bool returnsVoid = false;
};

}  // namespace

void TaskStateBase::DropFrame(const std::shared_ptr<TaskStateBase>& state) noexcept {
  FrameMark waiting = FrameMark::Waiting;
  // A Running frame is left to its next wait. Marking it Gone before the destruction makes the
  // holder's handle read as empty.
  if (!state->frame_mark_.compare_exchange_strong(waiting, FrameMark::Gone, std::memory_order_acq_rel)) return;
  EndDroppedFrame(state, std::exchange(state->frame_, {}));
}

void TaskStateBase::EndDroppedFrame(const std::shared_ptr<TaskStateBase>& state, std::coroutine_handle<> frame) noexcept {
  Scheduler* scheduler = Scheduler::Current();
  // Set before the destruction because the promise's destructor reads it: when true, the task is
  // ended by the post below instead. `state` must be a reference held outside the frame, whose own
  // reference goes with it.
  state->ended_by_owner_ = scheduler != nullptr;
  frame.destroy();  // its locals' destructors run here
  if (!scheduler) return;  // the promise has abandoned it
  try {
    // Shared, so that copies of the posted lambda have one guard, which abandons the task only
    // when the last copy goes.
    auto end = std::make_shared<DroppedTaskEnd>(state, state->returns_void_);
    scheduler->Post([end] { end->Run(); });
  } catch (...) {
    // Without a posted end the awaiters would wait forever, so they are destroyed. This does
    // nothing if the guard has already abandoned the task.
    state->Abandon();
  }
}

TaskStatus TaskStateBase::Classify(const std::exception_ptr& error) {
  if (!error) return TaskStatus::Succeeded;
  // An exception_ptr does not show its type, so it is rethrown to tell a cancellation from a
  // failure.
  try {
    std::rethrow_exception(error);
  } catch (const OperationCanceled&) {
    return TaskStatus::Canceled;
  } catch (...) {
    return TaskStatus::Faulted;
  }
}

}  // namespace tovak::engine::detail
