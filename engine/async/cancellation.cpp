#include "engine/async/cancellation.h"

#include <algorithm>
#include <stdexcept>

#include "engine/async/scheduler.h"

namespace tovak::engine {

// --- CancellationRegistration ---

CancellationRegistration::CancellationRegistration(std::shared_ptr<detail::CancellationState> state, uint64_t id)
    : state_(std::move(state)), id_(id) {}

CancellationRegistration::CancellationRegistration(CancellationRegistration&& other) noexcept
    : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0)) {}

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept {
  if (this != &other) {
    Unregister();
    state_ = std::move(other.state_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

CancellationRegistration::~CancellationRegistration() { Unregister(); }

void CancellationRegistration::Unregister() noexcept {
  if (state_ && id_ != 0) state_->Unregister(id_);
  state_.reset();
  id_ = 0;
}

// --- CancellationToken ---

bool CancellationToken::IsCancellationRequested() const { return state_ && state_->IsCancellationRequested(); }

void CancellationToken::ThrowIfCancellationRequested() const {
  if (IsCancellationRequested()) throw OperationCanceled();
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
  if (!state_ || !callback) return {};
  uint64_t id = state_->Register(std::move(callback));
  if (id == 0) return {};
  return CancellationRegistration(state_, id);
}

// --- CancellationTokenSource ---

CancellationTokenSource::CancellationTokenSource() : state_(std::make_shared<detail::CancellationState>()) {}

void CancellationTokenSource::Cancel() { state_->Cancel(); }

bool CancellationTokenSource::IsCancellationRequested() const { return state_->IsCancellationRequested(); }

void CancellationTokenSource::CancelAfter(int milliseconds) {
  if (milliseconds < 0) throw std::invalid_argument("CancelAfter milliseconds must not be negative");
  Scheduler& scheduler = detail::SchedulerAccess::MainThreadScheduler();
  if (state_->IsCancellationRequested()) return;
  uint64_t generation = ++state_->timerGeneration;
  double due = scheduler.Now(DelayType::UnscaledDeltaTime) + milliseconds / 1000.0;
  detail::SchedulerAccess::AddCancelTimer(scheduler, state_, due, generation);
}

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(std::vector<CancellationToken> tokens) {
  CancellationTokenSource linked;
  // NOTE: the parents hold the linked state weakly, or the registrations would keep it alive forever.
  std::weak_ptr<detail::CancellationState> weak = linked.state_;
  for (const auto& token : tokens) {
    auto registration = token.Register([weak] {
      if (auto state = weak.lock()) state->Cancel();
    });
    linked.state_->links.push_back(std::move(registration));
  }
  return linked;
}

namespace detail {

uint64_t CancellationState::Register(std::function<void()> callback) {
  {
    std::lock_guard lock(mutex_);
    if (!canceled_.load(std::memory_order_relaxed)) {
      uint64_t id = next_id_++;
      callbacks_.emplace_back(id, std::move(callback));
      return id;
    }
  }
  callback();
  return 0;
}

void CancellationState::Unregister(uint64_t id) noexcept {
  std::function<void()> removed;  // destroyed outside the lock: it may own anything
  {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(callbacks_.begin(), callbacks_.end(), [id](const auto& entry) { return entry.first == id; });
    if (it == callbacks_.end()) return;
    removed = std::move(it->second);
    callbacks_.erase(it);
  }
}

void CancellationState::Cancel() {
  {
    std::lock_guard lock(mutex_);
    if (canceled_.load(std::memory_order_relaxed)) return;
    canceled_.store(true, std::memory_order_release);
  }
  // One at a time, so a callback that unregisters another (not yet run) one stops it from running.
  for (;;) {
    std::function<void()> callback;
    {
      std::lock_guard lock(mutex_);
      if (callbacks_.empty()) break;
      callback = std::move(callbacks_.back().second);
      callbacks_.pop_back();
    }
    try {
      callback();
    } catch (...) {
      ReportUnhandledException(std::current_exception());
    }
  }
}

}  // namespace detail
}  // namespace tovak::engine
