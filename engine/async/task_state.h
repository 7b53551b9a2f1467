#pragma once
// Internals shared by Task<T>, TaskCompletionSource<T>, the combinators and the Scheduler:
// the owning coroutine handle, a continuation, and the thread-safe state one task's handles share.
//
// Ownership model: a coroutine frame that is running owns itself (it destroys itself at its end);
// a suspended frame is owned by whatever it waits on (a task state's continuation list, a Scheduler
// queue). Whoever owns a frame that can never be resumed destroys it, which abandons the frame's own
// task state and so, in cascade, destroys the frames waiting on that.
//
// A frame of our own Task coroutines may also have an owner (a TaskOwner, task_owner.h): its task state
// marks whether the frame runs or waits, so that the owner can destroy a waiting frame where it sits;
// the holder then finds its handle gone.

#include <atomic>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/async/small_blocks.h"

namespace tovak::engine::detail {

class TaskStateBase;
struct OwnerCore;

// The promises of our own Task coroutines derive from this; their frames can have an owner.
struct OwnablePromise {};

// A suspended coroutine frame owned by its holder: destroyed with the holder unless released first.
// For a frame of our own Task coroutines it also keeps the frame's task state, which says whether the
// frame's owner has destroyed it meanwhile: the handle then reads as empty and is never touched.
class OwnedHandle {
 public:
  OwnedHandle() = default;
  explicit OwnedHandle(std::coroutine_handle<> handle, std::shared_ptr<TaskStateBase> frame = nullptr)
      : handle_(handle), frame_(std::move(frame)) {}
  OwnedHandle(OwnedHandle&& other) noexcept
      : handle_(std::exchange(other.handle_, {})), frame_(std::move(other.frame_)) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
      frame_ = std::move(other.frame_);
    }
    return *this;
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() { Reset(); }

  explicit operator bool() const;
  // The frame to resume, now counted as running; null when there is none or its owner destroyed it.
  std::coroutine_handle<> Release();
  // The frame's task state (null for a foreign coroutine), e.g. to suspend it again after Release.
  const std::shared_ptr<TaskStateBase>& FrameState() const { return frame_; }
  void Reset() {
    if (std::coroutine_handle<> handle = Release()) handle.destroy();
  }

 private:
  std::coroutine_handle<> handle_;
  std::shared_ptr<TaskStateBase> frame_;
};

// The task state of the frame `handle` belongs to when it is one of our Task coroutines, else null.
template <class P>
std::shared_ptr<TaskStateBase> FrameStateOf(std::coroutine_handle<P> handle) {
  if constexpr (std::is_base_of_v<OwnablePromise, P>) {
    return handle.promise().state;
  } else {
    return nullptr;
  }
}

// For an awaiter about to hand `handle` to a holder: the owned handle to hand over, counted as waiting.
// When the frame's owner was dropped while it ran, the frame is destroyed here instead and the result
// is empty: the awaiter must then touch nothing of the frame and report it suspended.
OwnedHandle SuspendFrame(std::coroutine_handle<> handle, std::shared_ptr<TaskStateBase> frame);

// Resumes `handle` and reports anything that escapes it (only foreign coroutine types let it escape).
void ResumeReporting(std::coroutine_handle<> handle) noexcept;

// What runs when a task finishes: a suspended coroutine to resume, a callback, or the report of a
// forgotten task's failure. Dropped without running (the task was abandoned) it destroys the coroutine
// frame it owns.
class Continuation {
 public:
  explicit Continuation(OwnedHandle handle) : handle_(std::move(handle)) {}
  explicit Continuation(std::function<void()> callback) : callback_(std::move(callback)) {}
  // Reports `task`'s exception to the unhandled-exception handler when it ends faulted; `task` is the
  // state this continuation is queued on, so it lives while the continuation runs.
  static Continuation ReportingFailureOf(const TaskStateBase& task) {
    Continuation continuation;
    continuation.reported_ = &task;
    return continuation;
  }

  // Runs once; exceptions are reported, never thrown.
  void Run() noexcept;

 private:
  Continuation() = default;

  OwnedHandle handle_;
  std::function<void()> callback_;
  const TaskStateBase* reported_ = nullptr;
};

// A task's continuations in the order they were added. NOTE: the first lives in place: nearly every task
// has one (its awaiter, or the report of a forgotten one), so most tasks keep no list.
class ContinuationList {
 public:
  ContinuationList() = default;
  ContinuationList(const ContinuationList&) = delete;
  ContinuationList& operator=(const ContinuationList&) = delete;

  void push_back(Continuation continuation) {
    if (!first_) {
      first_.emplace(std::move(continuation));
    } else {
      rest_.push_back(std::move(continuation));
    }
  }
  void swap(ContinuationList& other) noexcept {
    first_.swap(other.first_);
    rest_.swap(other.rest_);
  }
  // Runs each once, in order.
  void RunAll() noexcept {
    if (!first_) return;
    first_->Run();
    for (auto& continuation : rest_) continuation.Run();
  }

 private:
  std::optional<Continuation> first_;
  std::vector<Continuation, SmallBlockAllocator<Continuation>> rest_;
};

// The lock of one task's state: held for a few instructions at a time, and by two threads at once only
// when a task completes on one while another awaits it, so a waiter spins (yielding) instead of sleeping.
class StateLock {
 public:
  void lock() noexcept {
    while (locked_.exchange(true, std::memory_order_acquire))
      while (locked_.load(std::memory_order_relaxed)) std::this_thread::yield();
  }
  void unlock() noexcept { locked_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> locked_{false};
};

enum class TaskStatus : unsigned char { Pending, Succeeded, Faulted, Canceled, Abandoned };

// The state all handles of one task share. Completion is thread-safe; continuations run on the
// completing thread, outside the lock.
class TaskStateBase {
 public:
  TaskStateBase() = default;
  TaskStateBase(const TaskStateBase&) = delete;
  TaskStateBase& operator=(const TaskStateBase&) = delete;
  ~TaskStateBase() = default;

  TaskStatus Status() const { return status_.load(std::memory_order_acquire); }
  bool IsDone() const {
    TaskStatus s = Status();
    return s != TaskStatus::Pending && s != TaskStatus::Abandoned;
  }
  // Valid once IsDone(); null on success.
  const std::exception_ptr& Error() const { return error_; }

  // For an awaiting coroutine (`frame` is its own task state, null for a foreign one): false when
  // already done (resume at once). When the task was abandoned, or the frame's owner was dropped while
  // it ran, the frame is destroyed here.
  // NOTE: the caller must hold its own reference to this state: destroying the frame may drop the
  // awaiter's reference.
  bool Suspend(std::coroutine_handle<> handle, std::shared_ptr<TaskStateBase> frame);

  // Runs `continuation` when the task is done (at once, on this thread, when it already is); drops
  // it when the task is or becomes abandoned.
  void OnCompleted(Continuation continuation);

  // Completes the task unless it is done or abandoned: `store` writes the outcome under the lock.
  template <class Store>
  bool TryComplete(Store&& store) {
    ContinuationList ready;
    {
      std::lock_guard lock(lock_);
      if (status_.load(std::memory_order_relaxed) != TaskStatus::Pending) return false;
      store();
      status_.store(Classify(error_), std::memory_order_release);
      ready.swap(continuations_);
    }
    ready.RunAll();
    return true;
  }

  // The producer is gone without finishing: nothing can complete this task, so the coroutines
  // waiting on it are destroyed. No-op once done.
  void Abandon() noexcept;

  // Producer side only, while pending (a coroutine writes its outcome before TryComplete).
  void SetErrorWhilePending(std::exception_ptr error) { error_ = std::move(error); }

  // The producing frame of one of our coroutines, main thread (see task_owner.h). The frame runs from
  // its start; it waits between SuspendFrame and a holder's Release; it is gone once destroyed.
  enum class FrameMark : unsigned char { None, Running, Waiting, Gone };
  void FrameStarted(std::coroutine_handle<> frame, bool returnsVoid) {
    frame_ = frame;
    returns_void_ = returnsVoid;
    frame_mark_.store(FrameMark::Running, std::memory_order_release);
  }
  void FrameGone() {
    frame_ = {};
    frame_mark_.store(FrameMark::Gone, std::memory_order_release);
  }
  // For the promise's destructor: true when the frame's owner ends the task (see DropFrame).
  bool IsEndedByOwner() const { return ended_by_owner_; }
  bool IsFrameGone() const { return frame_mark_.load(std::memory_order_acquire) == FrameMark::Gone; }
  bool HasLiveFrame() const {
    FrameMark mark = frame_mark_.load(std::memory_order_acquire);
    return mark == FrameMark::Running || mark == FrameMark::Waiting;
  }
  // Waiting -> Running; false when the frame is not waiting (its owner destroyed it).
  bool ClaimFrame() {
    FrameMark waiting = FrameMark::Waiting;
    return frame_mark_.compare_exchange_strong(waiting, FrameMark::Running, std::memory_order_acq_rel);
  }
  bool IsOwnerDropped() const;
  void MarkFrameWaiting() { frame_mark_.store(FrameMark::Waiting, std::memory_order_release); }
  // Adds `owner` to the frame's owners (it ends with the first to be dropped); drops it at once when it
  // waits and `owner` is dropped already.
  static void SetOwner(const std::shared_ptr<TaskStateBase>& state, std::shared_ptr<OwnerCore> owner);
  // When the frame waits (its owner was dropped): destroys it, and ends the task in the next RunPosted,
  // a Task<void> as if it returned, any other with OperationCanceled (abandoned without a scheduler), so
  // that whoever awaits it goes on outside the owner's destruction. A running frame goes the same way at
  // its next wait.
  static void DropFrame(const std::shared_ptr<TaskStateBase>& state) noexcept;
  // Destroys `frame` (the frame of `state`, its owner dropped) and ends the task as DropFrame does.
  static void EndDroppedFrame(const std::shared_ptr<TaskStateBase>& state, std::coroutine_handle<> frame) noexcept;

 private:
  static TaskStatus Classify(const std::exception_ptr& error);

  mutable StateLock lock_;
  std::atomic<TaskStatus> status_{TaskStatus::Pending};
  std::exception_ptr error_;
  ContinuationList continuations_;
  std::coroutine_handle<> frame_;
  std::atomic<FrameMark> frame_mark_{FrameMark::None};
  bool returns_void_ = false;
  bool ended_by_owner_ = false;
  // The frame's owners: mostly one, kept in place; the list holds the others.
  std::shared_ptr<OwnerCore> owner_;
  std::vector<std::shared_ptr<OwnerCore>, SmallBlockAllocator<std::shared_ptr<OwnerCore>>> more_owners_;
};

// What a TaskOwner shares with the frames it owns. Main thread only.
// NOTE: the frame list comes from the small blocks: a dropped owner's list goes back there, and the next
// owner to grow as far takes it again, so an owner made and dropped per routine allocates nothing.
struct OwnerCore {
  using FrameList = std::vector<std::weak_ptr<TaskStateBase>, SmallBlockAllocator<std::weak_ptr<TaskStateBase>>>;
  bool dropped = false;
  FrameList frames;
};

template <class T>
class TaskState : public TaskStateBase {
 public:
  // Valid once Status() is Succeeded.
  const T& Value() const { return *value_; }
  void SetValueWhilePending(T value) { value_.emplace(std::move(value)); }

 private:
  std::optional<T> value_;
};

template <>
class TaskState<void> : public TaskStateBase {};

}  // namespace tovak::engine::detail
