#pragma once
// Cooperative cancellation: a CancellationTokenSource cancels, CancellationTokens observe.
// Tokens and sources are cheap copyable handles to one shared state; any thread may cancel or ask.

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <utility>
#include <span>
#include <vector>

#include "engine/async/errors.h"
#include "engine/async/small_blocks.h"

namespace tovak::engine {

namespace detail {
class CancellationState;
}

// Keeps a callback registered on a token; the destructor unregisters it.
// NOTE: a callback that Cancel() has already started on another thread may still be running then.
class CancellationRegistration {
 public:
  CancellationRegistration() = default;
  CancellationRegistration(CancellationRegistration&& other) noexcept;
  CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
  CancellationRegistration(const CancellationRegistration&) = delete;
  CancellationRegistration& operator=(const CancellationRegistration&) = delete;
  ~CancellationRegistration();

 private:
  friend class CancellationToken;
  friend class CancellationTokenSource;
  CancellationRegistration(std::shared_ptr<detail::CancellationState> state, uint64_t id);
  void Unregister() noexcept;

  std::shared_ptr<detail::CancellationState> state_;
  uint64_t id_ = 0;
};

class CancellationToken {
 public:
  CancellationToken() = default;  // never cancelled
  static CancellationToken None() { return {}; }

  bool IsCancellationRequested() const;
  bool CanBeCanceled() const { return static_cast<bool>(state_); }
  // Both observe the same source (or neither can be cancelled).
  bool SameSourceAs(const CancellationToken& other) const { return state_ == other.state_; }
  void ThrowIfCancellationRequested() const;  // throws OperationCanceled

  // Runs `callback` once when cancelled, on the cancelling thread; at once (on this thread) when
  // already cancelled; never for a token that cannot be cancelled.
  [[nodiscard]] CancellationRegistration Register(std::function<void()> callback) const;

 private:
  friend class CancellationTokenSource;
  explicit CancellationToken(std::shared_ptr<detail::CancellationState> state) : state_(std::move(state)) {}

  std::shared_ptr<detail::CancellationState> state_;
};

class CancellationTokenSource {
 public:
  CancellationTokenSource();

  CancellationToken Token() const { return CancellationToken(state_); }
  // Idempotent. Runs the registered callbacks once, newest first, on the calling thread, outside any
  // lock; a callback that throws is reported to the unhandled-exception handler and the rest still run.
  void Cancel();
  bool IsCancellationRequested() const;
  // Main thread only, with a Scheduler::Current(): cancels in the first RunUpdate at least
  // `milliseconds` of unscaled time from now. A later call replaces the earlier time.
  // std::invalid_argument for a negative time, std::logic_error without a scheduler.
  void CancelAfter(int milliseconds);

  // Cancelled when any of `tokens` is (at once if one already is).
  static CancellationTokenSource CreateLinkedTokenSource(std::vector<CancellationToken> tokens);
  static CancellationTokenSource CreateLinkedTokenSource(std::initializer_list<CancellationToken> tokens);

 private:
  static CancellationTokenSource LinkedTo(std::span<const CancellationToken> tokens);

  std::shared_ptr<detail::CancellationState> state_;
};

namespace detail {

class CancellationState {
 public:
  CancellationState() = default;
  CancellationState(const CancellationState&) = delete;
  CancellationState& operator=(const CancellationState&) = delete;
  ~CancellationState();

  bool IsCancellationRequested() const { return canceled_.load(std::memory_order_acquire); }
  // 0 when the callback ran at once because cancellation was already requested.
  uint64_t Register(std::function<void()> callback);
  // As Register, for a linked source's state, held weakly: cancelled in the callbacks' order.
  uint64_t Link(std::weak_ptr<CancellationState> linked);
  void Unregister(uint64_t id) noexcept;
  void Cancel();

  // Main thread only (CancelAfter): only the newest timer may fire.
  uint64_t timerGeneration = 0;
  // A linked source's registrations on its parents; they unregister when this state goes away.
  std::vector<CancellationRegistration, SmallBlockAllocator<CancellationRegistration>> links;

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  // A registration's slot: its id names the slot (low half) and the registration made in it (high half),
  // so removing one is a look-up, and a slot reused later never answers to an older id.
  struct Entry {
    uint64_t id = 0;                          // 0: the slot is free
    std::function<void()> callback;           // empty for a linked source's state
    std::weak_ptr<CancellationState> linked;
    uint32_t older = kNone, newer = kNone;    // the live registrations, in order; free slots chain by older
  };
  using Slots = std::vector<Entry, SmallBlockAllocator<Entry>>;
  // NOTE: slots too many for a small block (a round's hundred chips linked to one state) are kept by the
  // thread when their state goes, for the next state that grows as far: such lists grow only at a new peak.
  static Slots* KeptSlots();
  void Grow();

  uint64_t Add(Entry entry);
  // Unlinks a live slot, takes its content out and frees it. Under the lock.
  Entry Take(uint32_t slot);

  std::mutex mutex_;
  std::atomic<bool> canceled_{false};
  uint32_t next_serial_ = 1;
  uint32_t newest_ = kNone, free_ = kNone;
  Slots slots_;
};

}  // namespace detail
}  // namespace tovak::engine
