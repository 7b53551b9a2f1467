#pragma once
// TaskOwner: the owner of fire-and-forget tasks. When it is dropped (destroyed, or DropAll), each task
// it owns that is still waiting has its coroutine frame destroyed where it waits (its locals'
// destructors run) and is never resumed; one that is running then (it dropped its own owner) is
// destroyed at its next wait. The tasks it awaited run on. A dropped task ends in the next frame's
// RunPosted, a Task<void> as if it returned, any other with OperationCanceled, so whoever awaits it goes
// on (never inside the owner's destruction). A task may have several owners: it ends with the first.
//
//   class LeaderboardService {
//     void Refresh() { RefreshAsync().ForgetOwnedBy(tasks_); }
//     engine::TaskOwner tasks_;  // last member: dropped first, while the rest is still whole
//   };
//
// A behaviour has one already (Behaviour::OwnedTasks(), dropped when it is destroyed); a task that
// belongs to the whole run, not to one object, is owned by ProcessTasks().
// Main thread only: owned tasks are resumed on the main thread.

#include <coroutine>
#include <memory>

#include "engine/async/task_state.h"

namespace tovak::engine {

namespace detail {
struct OwnerAccess;
}

class TaskOwner {
 public:
  TaskOwner() = default;  // allocates on first use
  TaskOwner(TaskOwner&& other) noexcept = default;
  TaskOwner& operator=(TaskOwner&& other) noexcept;  // drops what this one owned
  TaskOwner(const TaskOwner&) = delete;
  TaskOwner& operator=(const TaskOwner&) = delete;
  ~TaskOwner() { DropAll(); }

  // Drops every task owned so far; the owner stays usable for new ones.
  void DropAll() noexcept;
  // Owned tasks that have not ended (for tests and diagnostics).
  size_t PendingCount() const;

 private:
  friend struct detail::OwnerAccess;
  std::shared_ptr<detail::OwnerCore> core_;
};

// The owner of the tasks that belong to the whole run (a service's start-up that nothing else holds).
// It is never dropped: what waits for it ends with the scheduler.
TaskOwner& ProcessTasks();

namespace detail {

class OwnerCheckpoint {
 public:
  bool await_ready() const noexcept { return false; }
  template <class P>
  bool await_suspend(std::coroutine_handle<P> handle) {
    std::shared_ptr<TaskStateBase> frame = FrameStateOf(handle);
    if (!frame || !frame->IsOwnerDropped()) return false;  // goes on at once
    TaskStateBase::EndDroppedFrame(frame, handle);
    return true;
  }
  void await_resume() const noexcept {}
};

}  // namespace detail

// For an owned task, after a call that may drop its own owner without a wait in between (an event raised
// to foreign handlers): the task ends here, its frame destroyed, when its owner is gone; else it goes on
// at once. NOTE: touch nothing of the object between that call and this.
//   Raise(completed);
//   auto checkpoint = engine::StillOwned();
//   co_await checkpoint;
inline detail::OwnerCheckpoint StillOwned() { return {}; }

namespace detail {

struct OwnerAccess {
  // Makes `owner` the owner of the frame that produces `state`, if a coroutine frame produces it.
  static void Adopt(TaskOwner& owner, const std::shared_ptr<TaskStateBase>& state);
};

}  // namespace detail
}  // namespace tovak::engine
