#pragma once
// Internals shared by Task<T>, TaskCompletionSource<T>, the combinators and the Scheduler:
// the owning coroutine handle, a continuation, and the thread-safe state one task's handles share.
//
// Ownership model: a coroutine frame that is running owns itself (it destroys itself at its end);
// a suspended frame is owned by whatever it waits on (a task state's continuation list, a Scheduler
// queue). Whoever owns a frame that can never be resumed destroys it, which abandons the frame's own
// task state and so, in cascade, destroys the frames waiting on that.

#include <atomic>
#include <coroutine>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace tovak::engine::detail {

// A suspended coroutine frame owned by its holder: destroyed with the holder unless released first.
class OwnedHandle {
 public:
  OwnedHandle() = default;
  explicit OwnedHandle(std::coroutine_handle<> handle) : handle_(handle) {}
  OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() { Reset(); }

  explicit operator bool() const { return static_cast<bool>(handle_); }
  std::coroutine_handle<> Release() { return std::exchange(handle_, {}); }
  void Reset() {
    if (handle_) std::exchange(handle_, {}).destroy();
  }

 private:
  std::coroutine_handle<> handle_;
};

// Resumes `handle` and reports anything that escapes it (only foreign coroutine types let it escape).
void ResumeReporting(std::coroutine_handle<> handle) noexcept;

// What runs when a task finishes: a suspended coroutine to resume, or a callback.
// Dropped without running (the task was abandoned) it destroys the coroutine frame it owns.
class Continuation {
 public:
  explicit Continuation(std::coroutine_handle<> handle) : handle_(handle) {}
  explicit Continuation(std::function<void()> callback) : callback_(std::move(callback)) {}

  // Runs once; exceptions are reported, never thrown.
  void Run() noexcept;

 private:
  OwnedHandle handle_;
  std::function<void()> callback_;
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

  // For an awaiting coroutine: false when already done (resume at once). When the task was abandoned
  // the frame is destroyed here.
  // NOTE: the caller must hold its own reference to this state: destroying the frame may drop the
  // awaiter's reference.
  bool Suspend(std::coroutine_handle<> handle);

  // Runs `continuation` when the task is done (at once, on this thread, when it already is); drops
  // it when the task is or becomes abandoned.
  void OnCompleted(Continuation continuation);

  // Completes the task unless it is done or abandoned: `store` writes the outcome under the lock.
  template <class Store>
  bool TryComplete(Store&& store) {
    std::vector<Continuation> ready;
    {
      std::lock_guard lock(mutex_);
      if (status_.load(std::memory_order_relaxed) != TaskStatus::Pending) return false;
      store();
      status_.store(Classify(error_), std::memory_order_release);
      ready.swap(continuations_);
    }
    for (auto& continuation : ready) continuation.Run();
    return true;
  }

  // The producer is gone without finishing: nothing can complete this task, so the coroutines
  // waiting on it are destroyed. No-op once done.
  void Abandon() noexcept;

  // Producer side only, while pending (a coroutine writes its outcome before TryComplete).
  void SetErrorWhilePending(std::exception_ptr error) { error_ = std::move(error); }

 private:
  static TaskStatus Classify(const std::exception_ptr& error);

  mutable std::mutex mutex_;
  std::atomic<TaskStatus> status_{TaskStatus::Pending};
  std::exception_ptr error_;
  std::vector<Continuation> continuations_;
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
