#pragma once
// Task<T>: an awaitable coroutine result that starts at once (like an async method), and
// TaskCompletionSource<T>, a task completed by hand.
//
//   Task<int> LoadCount(Store store) { auto t = store.Load(); co_return (co_await t).size(); }
//
// Threading: a task may be completed from any thread; whatever awaits it continues inline on the
// completing thread. Several coroutines may await one task. Dropping the last Task handle does not stop
// a running coroutine (fire-and-forget keeps running); use ForgetOwnedBy(owner) so that its failure is
// reported and it ends with its owner.
//
// Lifetime: a coroutine that waits on something that can never resume it is destroyed (its locals'
// destructors run): when the Scheduler it waits on is destroyed, when the task it awaits belongs to a
// coroutine destroyed that way, or when the last TaskCompletionSource of the awaited task goes away
// unset. NOTE: the frame is then destroyed on the thread that dropped it. A forgotten task may also have
// an owner (ForgetOwnedBy, task_owner.h): dropping the owner destroys the frame instead of resuming it.
//
// NOTE: g++ 12 miscompiles some temporaries that live across a co_await inside one full expression.
// Keep coroutine parameters by value (never references or string_view) and bind what you await to a
// local first: `auto t = Delay(10); co_await t;`.

#include <coroutine>
#include <exception>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "engine/async/errors.h"
#include "engine/async/small_blocks.h"
#include "engine/async/task_owner.h"
#include "engine/async/task_state.h"

namespace tovak::engine {

template <class T>
class Task;
template <class T>
class TaskCompletionSource;

namespace detail {

struct TaskAccess;

// Stands in for T in the value-taking members, which Task<void> and its source do without.
struct NoValue {};
template <class T>
using ValueParam = std::conditional_t<std::is_void_v<T>, NoValue, T>;

struct FinalAwaiter {
  bool await_ready() noexcept { return false; }
  template <class Promise>
  void await_suspend(std::coroutine_handle<Promise> handle) noexcept {
    // The frame goes first so that its parameters are gone before anyone continues.
    auto state = std::move(handle.promise().state);
    state->FrameGone();
    handle.destroy();
    state->TryComplete([] {});
  }
  void await_resume() noexcept {}
};

// A task's state and its shared count in one small block.
template <class T>
std::shared_ptr<TaskState<T>> NewTaskState() {
  return std::allocate_shared<TaskState<T>>(SmallBlockAllocator<TaskState<T>>());
}

template <class T>
struct PromiseBase : OwnablePromise {
  // The coroutine frames come from the small blocks too: a task started every frame allocates nothing.
  static void* operator new(std::size_t size) { return AllocateSmallBlock(size); }
  static void operator delete(void* frame, std::size_t size) noexcept { FreeSmallBlock(frame, size); }

  PromiseBase() : state(NewTaskState<T>()) {}
  PromiseBase(const PromiseBase&) = delete;
  PromiseBase& operator=(const PromiseBase&) = delete;
  // Still holding the state here means the frame was destroyed before it finished.
  ~PromiseBase() {
    if (!state) return;
    state->FrameGone();
    if (!state->IsEndedByOwner()) state->Abandon();
  }

  Task<T> get_return_object();
  std::suspend_never initial_suspend() noexcept { return {}; }
  FinalAwaiter final_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept { state->SetErrorWhilePending(std::current_exception()); }

  std::shared_ptr<TaskState<T>> state;
};

template <class T>
struct Promise : PromiseBase<T> {
  void return_value(T value) { this->state->SetValueWhilePending(std::move(value)); }
};

template <>
struct Promise<void> : PromiseBase<void> {
  void return_void() {}
};

template <class T>
class TaskAwaiter {
 public:
  explicit TaskAwaiter(std::shared_ptr<TaskState<T>> state) : state_(std::move(state)) {}

  bool await_ready() const {
    if (!state_) throw std::logic_error("Task is invalid");
    return state_->IsDone();
  }
  template <class P>
  bool await_suspend(std::coroutine_handle<P> handle) {
    auto state = state_;  // Suspend may destroy this awaiter's frame
    return state->Suspend(handle, FrameStateOf(handle));
  }
  T await_resume() const {
    if (state_->Error()) std::rethrow_exception(state_->Error());
    if constexpr (!std::is_void_v<T>) return state_->Value();
  }

 private:
  std::shared_ptr<TaskState<T>> state_;
};

}  // namespace detail

template <class T = void>
class [[nodiscard]] Task {
  static_assert(!std::is_reference_v<T>, "Task<T> holds values; use a pointer or Ref for references");

 public:
  using promise_type = detail::Promise<T>;

  Task() = default;

  bool Valid() const { return static_cast<bool>(state_); }
  bool IsCompleted() const { return state_ && state_->IsDone(); }
  bool IsCompletedSuccessfully() const { return Is(detail::TaskStatus::Succeeded); }
  bool IsFaulted() const { return Is(detail::TaskStatus::Faulted); }
  bool IsCanceled() const { return Is(detail::TaskStatus::Canceled); }
  // Null while running and on success.
  std::exception_ptr Exception() const { return IsCompleted() ? state_->Error() : nullptr; }

  // The value (nothing for Task<void>); rethrows the task's exception; std::logic_error if not finished.
  decltype(auto) Result() const {
    if (!IsCompleted()) throw std::logic_error("Task has not completed");
    if (state_->Error()) std::rethrow_exception(state_->Error());
    if constexpr (std::is_void_v<T>) {
      return;
    } else {
      return static_cast<const T&>(state_->Value());
    }
  }

  // Fire-and-forget: a failure (not a cancellation) that ends the task goes to the unhandled-exception
  // handler, on the thread that ends it. No-op on an invalid task.
  void Forget() {
    if (!state_) return;
    state_->OnCompleted(detail::Continuation::ReportingFailureOf(*state_));
  }

  // Fire-and-forget with an owner: as Forget(), and once `owner` is dropped the task's coroutine is
  // never resumed again: while it waits its frame is destroyed at once (its locals' destructors run),
  // while it runs at its next wait. No-op on an invalid task. Main thread only.
  void ForgetOwnedBy(TaskOwner& owner) {
    if (!state_) return;
    Forget();
    detail::OwnerAccess::Adopt(owner, state_);
  }
  // The same task, owned by `owner` as above but still to be awaited: for a member coroutine that its
  // object's callers await (`return LoadAll().OwnedBy(tasks_);`). Dropped first, it ends in the next
  // frame (task_owner.h): a Task<void> as if it returned, any other with OperationCanceled. Main thread only.
  Task OwnedBy(TaskOwner& owner) const {
    if (state_) detail::OwnerAccess::Adopt(owner, state_);
    return *this;
  }

  static Task FromResult(detail::ValueParam<T> value)
    requires(!std::is_void_v<T>)
  {
    auto state = detail::NewTaskState<T>();
    state->TryComplete([&] { state->SetValueWhilePending(std::move(value)); });
    return Task(std::move(state));
  }
  static Task CompletedTask()
    requires std::is_void_v<T>
  {
    auto state = detail::NewTaskState<T>();
    state->TryComplete([] {});
    return Task(std::move(state));
  }
  // std::invalid_argument for a null exception.
  static Task FromException(std::exception_ptr exception) {
    if (!exception) throw std::invalid_argument("Task::FromException needs an exception");
    auto state = detail::NewTaskState<T>();
    state->TryComplete([&] { state->SetErrorWhilePending(std::move(exception)); });
    return Task(std::move(state));
  }
  static Task Canceled() { return FromException(std::make_exception_ptr(OperationCanceled())); }

  // co_await task: the value (a copy, as several may await) or the task's exception.
  detail::TaskAwaiter<T> operator co_await() const { return detail::TaskAwaiter<T>(state_); }

 private:
  friend struct detail::PromiseBase<T>;
  friend class TaskCompletionSource<T>;
  friend struct detail::TaskAccess;

  explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}
  bool Is(detail::TaskStatus status) const { return state_ && state_->Status() == status; }

  std::shared_ptr<detail::TaskState<T>> state_;
};

namespace detail {

template <class T>
Task<T> PromiseBase<T>::get_return_object() {
  state->FrameStarted(std::coroutine_handle<Promise<T>>::from_promise(static_cast<Promise<T>&>(*this)),
                      std::is_void_v<T>);
  return Task<T>(state);
}

struct TaskAccess {
  // The task of a state made by hand.
  template <class T>
  static Task<T> Of(std::shared_ptr<TaskState<T>> state) {
    return Task<T>(std::move(state));
  }
  // std::logic_error for an invalid task, as awaiting it would.
  template <class T>
  static std::shared_ptr<TaskStateBase> State(const Task<T>& task) {
    if (!task.state_) throw std::logic_error("Task is invalid");
    return task.state_;
  }
};

// Keeps the state and abandons it when the last source handle goes away unset.
template <class T>
struct CompletionCore {
  CompletionCore() : state(NewTaskState<T>()) {}
  CompletionCore(const CompletionCore&) = delete;
  CompletionCore& operator=(const CompletionCore&) = delete;
  ~CompletionCore() { state->Abandon(); }
  std::shared_ptr<TaskState<T>> state;
};

}  // namespace detail

// A copyable handle to one task completed by hand, from any thread. When the last handle goes away
// without completing it, the coroutines awaiting the task are destroyed.
template <class T = void>
class TaskCompletionSource {
 public:
  // The shared core comes from the small blocks too: a source made every frame allocates nothing.
  TaskCompletionSource()
      : core_(std::allocate_shared<detail::CompletionCore<T>>(detail::SmallBlockAllocator<detail::CompletionCore<T>>())) {}

  Task<T> GetTask() const { return Task<T>(core_->state); }

  bool TrySetResult(detail::ValueParam<T> value)
    requires(!std::is_void_v<T>)
  {
    auto& state = *core_->state;
    return state.TryComplete([&] { state.SetValueWhilePending(std::move(value)); });
  }
  bool TrySetResult()
    requires std::is_void_v<T>
  {
    return core_->state->TryComplete([] {});
  }
  // An OperationCanceled leaves the task canceled, any other exception faulted.
  // std::invalid_argument for a null exception.
  bool TrySetException(std::exception_ptr exception) {
    if (!exception) throw std::invalid_argument("TaskCompletionSource::TrySetException needs an exception");
    auto& state = *core_->state;
    return state.TryComplete([&] { state.SetErrorWhilePending(std::move(exception)); });
  }
  bool TrySetCanceled() { return TrySetException(std::make_exception_ptr(OperationCanceled())); }

  void SetResult(detail::ValueParam<T> value)
    requires(!std::is_void_v<T>)
  {
    if (!TrySetResult(std::move(value))) ThrowCompleted();
  }
  void SetResult()
    requires std::is_void_v<T>
  {
    if (!TrySetResult()) ThrowCompleted();
  }

 private:
  [[noreturn]] static void ThrowCompleted() {
    throw std::logic_error("TaskCompletionSource is already completed");
  }

  std::shared_ptr<detail::CompletionCore<T>> core_;
};

}  // namespace tovak::engine
