#include "engine/async/cancellation.h"

#include <algorithm>
#include <iterator>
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

CancellationTokenSource::CancellationTokenSource()
    : state_(std::allocate_shared<detail::CancellationState>(detail::SmallBlockAllocator<detail::CancellationState>())) {}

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
  return LinkedTo(tokens);
}

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(std::initializer_list<CancellationToken> tokens) {
  return LinkedTo(std::span<const CancellationToken>(tokens.begin(), tokens.size()));
}

CancellationTokenSource CancellationTokenSource::LinkedTo(std::span<const CancellationToken> tokens) {
  CancellationTokenSource linked;
  // NOTE: the parents hold the linked state weakly, or the registrations would keep it alive forever.
  std::weak_ptr<detail::CancellationState> weak = linked.state_;
  linked.state_->links.reserve(tokens.size());
  for (const CancellationToken& token : tokens) {
    if (!token.state_) continue;
    const uint64_t id = token.state_->Link(weak);
    if (id != 0) linked.state_->links.push_back(CancellationRegistration(token.state_, id));
  }
  return linked;
}

namespace detail {

uint64_t CancellationState::Register(std::function<void()> callback) {
  Entry entry;
  entry.callback = std::move(callback);
  const uint64_t id = Add(std::move(entry));
  return id;
}

uint64_t CancellationState::Link(std::weak_ptr<CancellationState> linked) {
  Entry entry;
  entry.linked = std::move(linked);
  return Add(std::move(entry));
}

uint64_t CancellationState::Add(Entry entry) {
  {
    std::lock_guard lock(mutex_);
    if (!canceled_.load(std::memory_order_relaxed)) {
      entry.id = next_id_++;
      callbacks_.push_back(std::move(entry));
      return callbacks_.back().id;
    }
  }
  if (entry.callback) {
    entry.callback();
  } else if (auto state = entry.linked.lock()) {
    state->Cancel();
  }
  return 0;
}

void CancellationState::Unregister(uint64_t id) noexcept {
  Entry removed;  // destroyed outside the lock: it may own anything
  {
    std::lock_guard lock(mutex_);
    // Newest first: a linked source mostly goes before those made earlier.
    auto it = std::find_if(callbacks_.rbegin(), callbacks_.rend(), [id](const Entry& entry) { return entry.id == id; });
    if (it == callbacks_.rend()) return;
    removed = std::move(*it);
    callbacks_.erase(std::next(it).base());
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
    Entry entry;
    {
      std::lock_guard lock(mutex_);
      if (callbacks_.empty()) break;
      entry = std::move(callbacks_.back());
      callbacks_.pop_back();
    }
    try {
      if (entry.callback) {
        entry.callback();
      } else if (auto linked = entry.linked.lock()) {
        linked->Cancel();
      }
    } catch (...) {
      ReportUnhandledException(std::current_exception());
    }
  }
}

}  // namespace detail
}  // namespace tovak::engine
