#pragma once
// HandlerList: the ordered handlers of one source and their delivery, shared by engine::Event and the
// game's event bus. Each handler is held by an owned Subscription (subscription.h).
//
// Delivery rules: a delivery calls the handlers in list order as they stand when it starts. A handler
// added during a delivery (at either end) waits for the next one; a handler whose subscription ends
// during a delivery is not called if it was not reached yet; a delivery started from a handler is a
// complete nested delivery. A delivery neither copies the list nor searches it, and allocates nothing.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/subscription.h"

namespace tovak::engine {

template <class Handler>
class HandlerList final : public SubscriptionSource {
 public:
  HandlerList() = default;
  // Leaves every subscription inactive. Safe from inside one of its own handlers: the running deliveries
  // stop after the current handler, which keeps its storage until it returns.
  ~HandlerList() override {
    OrphanAll();
    if (!deliveries_) return;
    // Moving the vector keeps every entry where it is; the outermost delivery frees it as it leaves.
    auto* orphans = new std::vector<Entry>(std::move(entries_));
    for (Delivery* d = deliveries_; d; d = d->outer) d->orphans = orphans;
  }

  [[nodiscard]] Subscription PushBack(Handler handler) {
    entries_.emplace_back(std::move(handler));
    Rebase();
    return Bind(entries_.back());
  }
  [[nodiscard]] Subscription PushFront(Handler handler) {
    entries_.emplace(entries_.begin(), std::move(handler));
    front_shift_ += sizeof(Entry);  // every running delivery has the new entry behind it: its places move
    Rebase();
    return Bind(entries_.front());
  }

  // Calls call(handler) for each handler under the delivery rules. An exception from `call` stops this
  // delivery and propagates.
  // NOTE: always inlined into its raiser: a delivery's own cost is then a few loads and stores around the
  // calls; what is rare (a list destroyed or compacted under it, an exception) is kept out of line, so it
  // holds no registers of the common path.
  template <class Call>
  [[gnu::always_inline]] inline void Deliver(Call&& call) {
    // NOTE: places are byte offsets: no division or multiplication by an entry's size.
    const size_t end = entries_.size() * sizeof(Entry);
    if (end == 0) return;
    // NOTE: `outer` is kept in a register: the record's own copy may be changed by the calls (its address
    // is out), so reading it back would make the leaving store wait for that load.
    Delivery* const outer = deliveries_;
    Delivery delivery(outer);
    // NOTE: the record is unlinked as the delivery leaves, unless the list died under it; the optimiser
    // cannot see that second case and would warn of a dangling address.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
    deliveries_ = &delivery;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    // NOTE: an entry's address is origin_ + `at`, where `at` counts from the origin the delivery started
    // with: while it runs the entries only move when the vector grows or an entry is put in front, and
    // origin_ follows both. One load and one add find the entry.
    const uintptr_t first = reinterpret_cast<uintptr_t>(entries_.data()) - origin_;
    const uintptr_t last = first + end;
    if constexpr (std::is_nothrow_invocable_v<Call&, Handler&>) {
      if (!CallEach(call, delivery, first, last)) [[unlikely]]
        return;
    } else {
      try {
        if (!CallEach(call, delivery, first, last)) [[unlikely]]
          return;
      } catch (...) {
        // The throwing call may have destroyed the list before it threw.
        if (delivery.orphans)
          LeaveOrphaned(delivery);
        else
          Leave(outer);
        throw;
      }
    }
    // NOTE: the outermost delivery stores a constant, not `outer`: the next delivery's read of deliveries_
    // then waits for no load of this one.
    if (outer) [[unlikely]]
      return Leave(outer);
    deliveries_ = nullptr;
    if (dead_ != 0) [[unlikely]]
      Compact();
  }

  // Whether an equal handler is subscribed (a scan: for subscribing, not for delivering).
  bool Contains(const Handler& handler) const {
    for (const Entry& entry : entries_)
      if (entry.Subscribed() && entry.handler == handler) return true;
    return false;
  }
  size_t Count() const { return entries_.size() - dead_; }
  // Whether a delivery would look at any entry (ended ones not dropped yet count): when not, it returns at
  // once.
  [[gnu::always_inline]] inline bool HasEntries() const { return !entries_.empty(); }
  bool Empty() const { return Count() == 0; }
  // Drops every handler; their subscriptions become inactive.
  void Clear() {
    OrphanAll();
    dead_ = entries_.size();
    if (!deliveries_) Compact();
  }

 private:
  struct Entry final : SubscriptionSlot {
    explicit Entry(Handler h) : handler(std::move(h)) {}
    Handler handler;
  };
  static_assert(std::is_nothrow_move_constructible_v<Entry>, "the list grows by moving its entries");
  // One running delivery, so that the list can tell it that it is gone. Trivially destructible: a delivery
  // costs no clean-up of its own.
  struct Delivery {
    explicit Delivery(Delivery* outerDelivery) : outer(outerDelivery) {}
    Delivery* outer;
    // Set when the list is destroyed under this delivery: its entries, owned by the outermost delivery.
    std::vector<Entry>* orphans = nullptr;
  };

  void Unlink(SubscriptionSlot& slot) noexcept override {
    ++dead_;
    // NOTE: entries are only dropped while no delivery runs: a running one indexes the list, and the
    // ended handler may be the one running. Otherwise its handler (and what it holds) goes at once.
    if (deliveries_) return;
    static_cast<Entry&>(slot).handler = Handler();
    if (dead_ * 2 >= entries_.size()) Compact();
  }
  void OrphanAll() noexcept {
    for (Entry& entry : entries_)
      if (entry.Subscribed()) Orphan(entry);
  }
  // Where the entries' addresses are counted from: moves with the vector's storage and with every entry
  // put in front.
  void Rebase() noexcept { origin_ = reinterpret_cast<uintptr_t>(entries_.data()) + front_shift_; }
  // The calls of one delivery; false when the list was destroyed under it (its record then says so, and
  // `this` is gone).
  template <class Call>
  [[gnu::always_inline]] inline bool CallEach(Call& call, Delivery& delivery, uintptr_t first, uintptr_t last) {
    for (uintptr_t at = first; at != last; at += sizeof(Entry)) {
      Entry& entry = *reinterpret_cast<Entry*>(origin_ + at);
      if (!entry.Subscribed()) [[unlikely]]
        continue;
      // NOTE: the call may move the entries (a handler subscribes): a delegate reads nothing of itself
      // once its call has started, and nothing here touches `entry` after it.
      call(entry.handler);
      if (delivery.orphans) [[unlikely]] {
        LeaveOrphaned(delivery);
        return false;
      }
    }
    return true;
  }
  // A delivery whose list was destroyed under it: the outermost one frees the entries.
  [[gnu::cold, gnu::noinline]] static void LeaveOrphaned(const Delivery& delivery) noexcept {
    if (!delivery.outer) delete delivery.orphans;
  }
  // A nested delivery leaving, or a delivery left by an exception from a list that still stands.
  [[gnu::cold, gnu::noinline]] void Leave(Delivery* outer) noexcept {
    deliveries_ = outer;
    if (dead_ != 0 && !outer) Compact();
  }
  [[gnu::cold, gnu::noinline]] void Compact() noexcept {
    std::erase_if(entries_, [](const Entry& entry) { return !entry.Subscribed(); });
    dead_ = 0;
    Rebase();
  }

  std::vector<Entry> entries_;
  size_t dead_ = 0;  // ended entries not dropped yet
  size_t front_shift_ = 0;  // bytes of the entries ever put in front
  uintptr_t origin_ = 0;  // see Rebase()
  Delivery* deliveries_ = nullptr;  // the innermost running delivery
};

}  // namespace tovak::engine
