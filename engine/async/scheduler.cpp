#include "engine/async/scheduler.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <utility>

#include "engine/async/errors.h"

namespace tovak::engine {
namespace {

std::atomic<Scheduler*> g_current{nullptr};

// NOTE: times are sums of frame steps in double seconds and carry rounding; a wait due within a
// microsecond counts as due, so Delay(30) after three 10 ms frames is done in the third.
constexpr double kTimeTolerance = 1e-6;

void RunReporting(std::function<void()>& action) noexcept {
  try {
    action();
  } catch (...) {
    detail::ReportUnhandledException(std::current_exception());
  }
}

}  // namespace

namespace detail {

void WaitRecord::ThrowIfFailed() const {
  if (error) std::rethrow_exception(error);
  if (canceled) throw OperationCanceled();
}

Scheduler& SchedulerAccess::MainThreadScheduler() {
  Scheduler* scheduler = Scheduler::Current();
  if (!scheduler) throw std::logic_error("No scheduler is running");
  if (!scheduler->IsMainThread()) throw std::logic_error("Frame and time waits must start on the main thread");
  return *scheduler;
}

}  // namespace detail

// Marks one frame function as running: they are main-thread only and must not nest.
class Scheduler::PhaseGuard {
 public:
  explicit PhaseGuard(Scheduler& scheduler) : scheduler_(scheduler) {
    if (!scheduler_.IsMainThread()) throw std::logic_error("Scheduler frame functions are main thread only");
    if (scheduler_.in_phase_) throw std::logic_error("Scheduler frame functions must not be re-entered");
    scheduler_.in_phase_ = true;
  }
  PhaseGuard(const PhaseGuard&) = delete;
  PhaseGuard& operator=(const PhaseGuard&) = delete;
  ~PhaseGuard() { scheduler_.in_phase_ = false; }

 private:
  Scheduler& scheduler_;
};

Scheduler::Scheduler() : main_thread_(std::this_thread::get_id()) {}

Scheduler::~Scheduler() {
  pool_.reset();
  Scheduler* self = this;
  g_current.compare_exchange_strong(self, nullptr);
  // Destroying a frame runs its locals' destructors and cascades to the frames awaiting it; any of
  // that may post again, so drain until everything is empty.
  for (;;) {
    std::vector<std::function<void()>> posted;
    {
      std::lock_guard lock(post_mutex_);
      posted.swap(posted_);
    }
    std::vector<Waiter> update;
    update.swap(update_waiters_);
    std::vector<Waiter> end;
    end.swap(end_waiters_);
    std::vector<CancelTimer> timers;
    timers.swap(timers_);
    if (posted.empty() && update.empty() && end.empty() && timers.empty()) break;
  }
}

Scheduler* Scheduler::Current() { return g_current.load(std::memory_order_acquire); }

void Scheduler::SetCurrent(Scheduler* scheduler) { g_current.store(scheduler, std::memory_order_release); }

void Scheduler::Post(std::function<void()> action) {
  if (!action) throw std::invalid_argument("Scheduler::Post needs an action");
  std::lock_guard lock(post_mutex_);
  posted_.push_back(std::move(action));
}

void Scheduler::BeginFrame(int64_t frameCount, double time, double unscaledTime, double realtime) {
  PhaseGuard guard(*this);
  frame_count_ = frameCount;
  time_ = time;
  unscaled_time_ = unscaledTime;
  realtime_ = realtime;
  ++serial_;
}

void Scheduler::RunPosted() {
  PhaseGuard guard(*this);
  {
    std::lock_guard lock(post_mutex_);
    running_.swap(posted_);
  }
  for (auto& action : running_) RunReporting(action);
  running_.clear();
}

void Scheduler::RunUpdate() {
  PhaseGuard guard(*this);
  FireCancelTimers();

  // Only the waiters queued before this call are looked at: resumed coroutines queue into
  // update_waiters_, which is empty now. NOTE: what a resumed coroutine does may run ResumeCanceled,
  // which takes cancelled waiters out of update_scratch_ by releasing their handles in place; the
  // vector itself is only changed here, after the walk.
  update_scratch_.swap(update_waiters_);
  for (size_t i = 0; i < update_scratch_.size(); ++i) {
    Waiter& waiter = update_scratch_[i];
    if (waiter.task) {
      if (IsDue(waiter)) Finish(waiter);
      continue;
    }
    if (!waiter.handle) continue;
    if (std::coroutine_handle<> due = TakeIfDue(waiter)) detail::ResumeReporting(due);
  }
  std::erase_if(update_scratch_, [](const Waiter& waiter) { return !waiter.Waiting(); });
  // Still waiting first, then those that started during the call: resumption keeps the order of waiting.
  for (auto& waiter : update_waiters_) update_scratch_.push_back(std::move(waiter));
  update_waiters_.clear();
  update_scratch_.swap(update_waiters_);
}

void Scheduler::RunEndOfFrame() {
  PhaseGuard guard(*this);
  end_scratch_.swap(end_waiters_);
  for (size_t i = 0; i < end_scratch_.size(); ++i) {
    Waiter& waiter = end_scratch_[i];
    if (!waiter.Waiting()) continue;  // resumed by ResumeCanceled meanwhile, or destroyed by its owner
    if (waiter.record->token.IsCancellationRequested()) waiter.record->canceled = true;
    Finish(waiter);
  }
  end_scratch_.clear();
}

void Scheduler::ResumeCanceled() {
  if (!IsMainThread()) throw std::logic_error("Scheduler::ResumeCanceled is main thread only");
  // The outermost call reuses one buffer; a call made by a frame it resumes takes its own.
  std::vector<Waiter> nested;
  std::vector<Waiter>& ready = resuming_canceled_ ? nested : canceled_scratch_;
  struct Outermost {
    bool& flag;
    bool was;
    ~Outermost() { flag = was; }
  } outermost{resuming_canceled_, resuming_canceled_};
  resuming_canceled_ = true;
  // A resumed frame may cancel more; bounded so that a pathological chain cannot spin forever.
  for (int round = 0; round < 64; ++round) {
    ready.clear();
    auto isCanceled = [](const Waiter& waiter) {
      return waiter.Waiting() && waiter.record->token.IsCancellationRequested();
    };
    // The queues a running frame function is walking: taken in place (see RunUpdate).
    for (auto* walked : {&update_scratch_, &end_scratch_}) {
      for (auto& waiter : *walked)
        if (isCanceled(waiter)) ready.push_back(std::move(waiter));
    }
    for (auto* queue : {&update_waiters_, &end_waiters_}) {
      for (auto& waiter : *queue)
        if (isCanceled(waiter)) ready.push_back(std::move(waiter));
      std::erase_if(*queue, [](const Waiter& waiter) { return !waiter.Waiting(); });
    }
    if (ready.empty()) return;
    for (auto& waiter : ready) {
      // A frame resumed before may have dropped this one's owner, destroying its frame and record.
      if (!waiter.Waiting()) continue;
      waiter.record->canceled = true;
      Finish(waiter);
    }
  }
  ready.clear();
}

double Scheduler::Now(DelayType type) const {
  switch (type) {
    case DelayType::DeltaTime:
      return time_;
    case DelayType::UnscaledDeltaTime:
      return unscaled_time_;
    case DelayType::Realtime:
      return realtime_;
  }
  throw std::invalid_argument("Unknown DelayType");
}

ThreadPool& Scheduler::Pool() {
  std::lock_guard lock(pool_mutex_);
  if (!pool_) {
    size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
    pool_ = std::make_unique<ThreadPool>(threads);
  }
  return *pool_;
}

void Scheduler::AddWaiter(detail::OwnedHandle&& handle, detail::WaitRecord* record) {
  // Moved into the queue once (a hundred chips' loops start waiting in one frame).
  std::vector<Waiter>& queue = record->kind == detail::WaitKind::EndOfFrame ? end_waiters_ : update_waiters_;
  queue.push_back(Waiter{std::move(handle), record, serial_, {}});
}

void Scheduler::AddCancelTimer(std::shared_ptr<detail::CancellationState> state, double due, uint64_t generation) {
  timers_.push_back(CancelTimer{state, due, generation});
}

void Scheduler::AddWaitTask(std::shared_ptr<detail::WaitTaskState> task) {
  Waiter waiter;
  waiter.record = &task->record;
  waiter.serial = serial_;
  const bool endOfFrame = task->record.kind == detail::WaitKind::EndOfFrame;
  waiter.task = detail::WaitTaskHold(std::move(task));
  (endOfFrame ? end_waiters_ : update_waiters_).push_back(std::move(waiter));
}

bool Scheduler::IsDue(Waiter& waiter) const {
  detail::WaitRecord& record = *waiter.record;
  if (record.token.IsCancellationRequested()) {
    record.canceled = true;
    return true;
  }
  switch (record.kind) {
    case detail::WaitKind::NextFrame:
      return waiter.serial < serial_;
    case detail::WaitKind::Delay:
      return Now(record.type) >= record.due - kTimeTolerance;
    case detail::WaitKind::Until:
    case detail::WaitKind::EndOfFrame:
      break;
  }
  return false;
}

void Scheduler::Finish(Waiter& waiter) {
  // Taken off the queue first: what runs from here may walk the queues (ResumeCanceled).
  if (std::shared_ptr<detail::WaitTaskState> task = waiter.task.Release()) {
    detail::WaitRecord& record = task->record;
    std::exception_ptr error = record.error;
    if (!error && record.canceled) error = std::make_exception_ptr(OperationCanceled());
    task->TryComplete([&] {
      if (error) task->SetErrorWhilePending(std::move(error));
    });
    return;
  }
  if (std::coroutine_handle<> handle = waiter.handle.Release()) detail::ResumeReporting(handle);
}

std::coroutine_handle<> Scheduler::TakeIfDue(Waiter& waiter) {
  detail::WaitRecord& record = *waiter.record;
  if (record.kind != detail::WaitKind::Until) return IsDue(waiter) ? waiter.handle.Release() : nullptr;
  if (record.token.IsCancellationRequested()) {
    record.canceled = true;
    return waiter.handle.Release();
  }
  // NOTE: the predicate is foreign code and may stop routines; the handle is held out of the queue
  // meanwhile, and its frame counts as running, so that neither ResumeCanceled nor a dropped owner
  // can end the frame that owns the predicate.
  std::shared_ptr<detail::TaskStateBase> frame = waiter.handle.FrameState();
  std::coroutine_handle<> handle = waiter.handle.Release();
  if (!handle) return nullptr;
  bool due = false;
  try {
    due = record.predicate();
  } catch (...) {
    record.error = std::current_exception();
    due = true;
  }
  if (!due && record.token.IsCancellationRequested()) {
    record.canceled = true;
    due = true;
  }
  if (!due) waiter.handle = detail::SuspendFrame(handle, std::move(frame));  // may destroy it now
  return due ? handle : nullptr;
}

void Scheduler::FireCancelTimers() {
  timer_scratch_.swap(timers_);
  size_t kept = 0;
  for (size_t i = 0; i < timer_scratch_.size(); ++i) {
    CancelTimer& timer = timer_scratch_[i];
    auto state = timer.state.lock();
    // Dropped when nobody can observe the source any more, it is cancelled already, or CancelAfter
    // was called again since.
    if (!state || state->IsCancellationRequested() || state->timerGeneration != timer.generation) continue;
    if (unscaled_time_ >= timer.due - kTimeTolerance) {
      state->Cancel();  // may add timers: they land in timers_
      continue;
    }
    if (kept != i) timer_scratch_[kept] = std::move(timer);
    ++kept;
  }
  timer_scratch_.erase(timer_scratch_.begin() + static_cast<std::ptrdiff_t>(kept), timer_scratch_.end());
  for (auto& timer : timers_) timer_scratch_.push_back(std::move(timer));
  timers_.clear();
  timer_scratch_.swap(timers_);
}

}  // namespace tovak::engine
