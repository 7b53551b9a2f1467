#include "engine/async/cancellation.h"

#include <algorithm>
#include <cstddef>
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
namespace {

// The largest block the small blocks keep; a longer list of slots goes to the heap.
constexpr std::size_t kSmallBlockBytes = 4096;

// Set once the thread's kept slots are gone (the thread is ending): states going after that keep nothing.
constinit thread_local bool t_kept_slots_closed = false;

}  // namespace

CancellationState::Slots* CancellationState::KeptSlots() {
  if (t_kept_slots_closed) return nullptr;
  struct Kept {
    Slots slots;
    ~Kept() { t_kept_slots_closed = true; }
  };
  thread_local Kept kept;
  return &kept.slots;
}

CancellationState::~CancellationState() {
  slots_.clear();  // what the registrations still held goes first: it may own anything
  if (slots_.capacity() * sizeof(Entry) <= kSmallBlockBytes) return;
  if (Slots* kept = KeptSlots(); kept && kept->capacity() < slots_.capacity()) kept->swap(slots_);
}

// Makes room for one more slot: the room the thread keeps, when it is larger, else a new list. Under the lock.
void CancellationState::Grow() {
  Slots* kept = (slots_.size() + 1) * sizeof(Entry) > kSmallBlockBytes ? KeptSlots() : nullptr;
  if (!kept || kept->capacity() <= slots_.size()) {
    slots_.reserve(std::max<std::size_t>(2 * slots_.size(), 1));
    return;
  }
  kept->clear();
  for (Entry& entry : slots_) kept->push_back(std::move(entry));  // the indexes stay the same
  slots_.swap(*kept);
  Slots().swap(*kept);  // the smaller room goes back to the small blocks
}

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
      uint32_t slot = free_;
      if (slot != kNone) {
        free_ = slots_[slot].older;
      } else {
        slot = static_cast<uint32_t>(slots_.size());
        if (slots_.size() == slots_.capacity()) Grow();
        slots_.emplace_back();
      }
      const uint32_t serial = next_serial_++;
      if (next_serial_ == 0) next_serial_ = 1;  // an id is never 0
      entry.id = (static_cast<uint64_t>(serial) << 32) | slot;
      entry.older = newest_;
      entry.newer = kNone;
      if (newest_ != kNone) slots_[newest_].newer = slot;
      newest_ = slot;
      slots_[slot] = std::move(entry);
      return slots_[slot].id;
    }
  }
  if (entry.callback) {
    entry.callback();
  } else if (auto state = entry.linked.lock()) {
    state->Cancel();
  }
  return 0;
}

CancellationState::Entry CancellationState::Take(uint32_t slot) {
  Entry& entry = slots_[slot];
  if (entry.newer != kNone) {
    slots_[entry.newer].older = entry.older;
  } else {
    newest_ = entry.older;
  }
  if (entry.older != kNone) slots_[entry.older].newer = entry.newer;
  Entry taken;
  taken.callback = std::move(entry.callback);
  taken.linked = std::move(entry.linked);
  entry.callback = nullptr;
  entry.linked.reset();
  entry.id = 0;
  entry.newer = kNone;
  entry.older = free_;
  free_ = slot;
  return taken;
}

void CancellationState::Unregister(uint64_t id) noexcept {
  Entry removed;  // destroyed outside the lock: it may own anything
  {
    std::lock_guard lock(mutex_);
    const uint64_t slot = id & 0xffffffffu;
    // Gone already when Cancel took it, or when the slot holds a later registration.
    if (slot >= slots_.size() || slots_[slot].id != id) return;
    removed = Take(static_cast<uint32_t>(slot));
  }
}

void CancellationState::Cancel() {
  {
    std::lock_guard lock(mutex_);
    if (canceled_.load(std::memory_order_relaxed)) return;
    canceled_.store(true, std::memory_order_release);
  }
  // One at a time, newest first, so a callback that unregisters another (not yet run) one stops it
  // from running.
  for (;;) {
    Entry entry;
    {
      std::lock_guard lock(mutex_);
      if (newest_ == kNone) break;
      entry = Take(newest_);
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
