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
#include <memory>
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
    Delivery* outermost = deliveries_;
    for (Delivery* d = deliveries_; d; d = d->outer) {
      d->sourceGone = true;
      outermost = d;
    }
    outermost->orphans = std::move(entries_);
  }

  [[nodiscard]] Subscription PushBack(Handler handler) {
    entries_.push_back(std::make_unique<Entry>(std::move(handler)));
    return Bind(*entries_.back());
  }
  [[nodiscard]] Subscription PushFront(Handler handler) {
    entries_.insert(entries_.begin(), std::make_unique<Entry>(std::move(handler)));
    // Every running delivery has the new entry behind it: their places move one along.
    for (Delivery* d = deliveries_; d; d = d->outer) {
      ++d->next;
      ++d->end;
    }
    return Bind(*entries_.front());
  }

  // Calls call(handler) for each handler under the delivery rules. An exception from `call` stops this
  // delivery and propagates.
  template <class Call>
  void Deliver(Call&& call) {
    if (entries_.empty()) return;
    Delivery delivery(entries_.size(), deliveries_);
    deliveries_ = &delivery;
    struct Leave {
      HandlerList* self;
      Delivery* delivery;
      ~Leave() {
        if (delivery->sourceGone) return;
        self->deliveries_ = delivery->outer;
        if (!self->deliveries_ && self->dead_ != 0) self->Compact();
      }
    } leave{this, &delivery};
    for (; delivery.next < delivery.end; ++delivery.next) {
      Entry& entry = *entries_[delivery.next];
      if (!entry.Subscribed()) continue;
      call(entry.handler);
      if (delivery.sourceGone) return;
    }
  }

  // Whether an equal handler is subscribed (a scan: for subscribing, not for delivering).
  bool Contains(const Handler& handler) const {
    for (const auto& entry : entries_)
      if (entry->Subscribed() && entry->handler == handler) return true;
    return false;
  }
  size_t Count() const { return entries_.size() - dead_; }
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
  // One running delivery: the next place to call and the end of the list as it stood at the start.
  struct Delivery {
    Delivery(size_t endAtStart, Delivery* outerDelivery) : end(endAtStart), outer(outerDelivery) {}
    size_t next = 0;
    size_t end;
    Delivery* outer;
    bool sourceGone = false;
    std::vector<std::unique_ptr<Entry>> orphans;  // the list, when it is destroyed under this delivery
  };

  void Unlink(SubscriptionSlot&) noexcept override {
    ++dead_;
    // NOTE: entries are only dropped while no delivery runs, as a running one indexes the list.
    if (!deliveries_ && dead_ * 2 >= entries_.size()) Compact();
  }
  void OrphanAll() noexcept {
    for (auto& entry : entries_)
      if (entry->Subscribed()) Orphan(*entry);
  }
  void Compact() noexcept {
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& entry) { return !entry->Subscribed(); });
    dead_ = 0;
  }

  // Each entry has its own storage, so a handler keeps its place in memory while others are added.
  std::vector<std::unique_ptr<Entry>> entries_;
  size_t dead_ = 0;  // ended entries not dropped yet
  Delivery* deliveries_ = nullptr;  // the innermost running delivery
};

}  // namespace tovak::engine
