#include "engine/async/awaitables.h"

namespace tovak::engine {
namespace detail {
namespace {

// Awaits a task's end without reading its outcome.
class CompletionAwaiter {
 public:
  explicit CompletionAwaiter(std::shared_ptr<TaskStateBase> state) : state_(std::move(state)) {}
  bool await_ready() const { return state_->IsDone(); }
  template <class P>
  bool await_suspend(std::coroutine_handle<P> handle) {
    auto state = state_;  // Suspend may destroy this awaiter's frame
    return state->Suspend(handle, FrameStateOf(handle));
  }
  void await_resume() const {}

 private:
  std::shared_ptr<TaskStateBase> state_;
};

Task<void> WaitFor(SchedulerAwaiter wait) { co_await wait; }

Task<bool> TimeoutRace(std::shared_ptr<TaskStateBase> task, Task<void> delay, CancellationTokenSource stopDelay) {
  auto first = WhenAnyStates({task, TaskAccess::State(delay)});
  co_await first;
  if (first.Result() != 0) co_return false;
  stopDelay.Cancel();  // takes the delay off the scheduler's queue
  if (task->Error()) std::rethrow_exception(task->Error());
  co_return true;
}

}  // namespace

bool SchedulerAwaiter::await_ready() {
  scheduler_ = &SchedulerAccess::MainThreadScheduler();
  canceled = false;
  error = nullptr;
  if (token.IsCancellationRequested()) {
    canceled = true;
    return true;
  }
  return kind == WaitKind::Until && predicate();
}

void SchedulerAwaiter::Queue(OwnedHandle handle) {
  // Empty when the frame was destroyed instead (its owner was dropped): `this` is gone with it.
  if (handle) SchedulerAccess::AddWaiter(*scheduler_, std::move(handle), this);
}

Task<void> WhenAllStates(std::vector<std::shared_ptr<TaskStateBase>> states) {
  for (const auto& state : states) {
    CompletionAwaiter done(state);
    co_await done;
  }
  for (const auto& state : states) {
    if (state->Error()) std::rethrow_exception(state->Error());
  }
}

Task<size_t> WhenAnyStates(std::vector<std::shared_ptr<TaskStateBase>> states) {
  if (states.empty()) throw std::invalid_argument("WhenAny needs at least one task");
  // Each input holds a source handle until it finishes; if all are abandoned first, so is this task.
  TaskCompletionSource<size_t> first;
  Task<size_t> result = first.GetTask();
  for (size_t i = 0; i < states.size(); ++i) {
    states[i]->OnCompleted(Continuation(std::function<void()>([first, i]() mutable { first.TrySetResult(i); })));
  }
  return result;
}

Task<bool> TimeoutState(std::shared_ptr<TaskStateBase> task, int milliseconds, DelayType type) {
  CancellationTokenSource stopDelay;
  auto delay = Delay(milliseconds, type, stopDelay.Token());
  return TimeoutRace(std::move(task), std::move(delay), std::move(stopDelay));
}

}  // namespace detail

Task<void> Delay(int milliseconds, DelayType type, CancellationToken token) {
  if (milliseconds < 0) throw std::invalid_argument("Delay milliseconds must not be negative");
  Scheduler& scheduler = detail::SchedulerAccess::MainThreadScheduler();
  if (token.IsCancellationRequested()) return Task<void>::Canceled();
  // No coroutine of its own: the scheduler completes the task when the time is up, and whoever awaits it
  // goes on from there.
  auto task = std::allocate_shared<detail::WaitTaskState>(detail::SmallBlockAllocator<detail::WaitTaskState>());
  detail::WaitRecord& record = task->record;
  record.kind = detail::WaitKind::Delay;
  record.type = type;
  record.due = scheduler.Now(type) + milliseconds / 1000.0;
  record.token = std::move(token);
  detail::SchedulerAccess::AddWaitTask(scheduler, task);
  return detail::TaskAccess::Of<void>(std::move(task));
}

detail::SchedulerAwaiter DelayInPlace(int milliseconds, DelayType type, CancellationToken token) {
  if (milliseconds < 0) throw std::invalid_argument("Delay milliseconds must not be negative");
  Scheduler& scheduler = detail::SchedulerAccess::MainThreadScheduler();
  return detail::SchedulerAwaiter(type, scheduler.Now(type) + milliseconds / 1000.0, std::move(token));
}

Task<void> WaitUntil(std::function<bool()> predicate, CancellationToken token) {
  if (!predicate) throw std::invalid_argument("WaitUntil needs a predicate");
  detail::SchedulerAccess::MainThreadScheduler();
  return detail::WaitFor(detail::SchedulerAwaiter(std::move(predicate), std::move(token)));
}

Task<void> WhenAll(std::vector<Task<void>> tasks) { return detail::WhenAllStates(detail::StatesOf(tasks)); }

}  // namespace tovak::engine
