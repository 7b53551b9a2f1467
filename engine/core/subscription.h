#pragma once
// Owned subscriptions: the one way to stay subscribed to an engine::Event, the event bus or any other
// source of callbacks. A Subscription is the only handle to one handler's place in its source; destroying
// or resetting it ends the subscription, so an owner never keeps a list of unsubscribe lines. A source that
// is destroyed first leaves its subscriptions inactive, and ending them then does nothing.
//
// Index: Subscription; SubscriptionSet; SubscriptionSource and SubscriptionSlot (for sources).

#include <cstddef>
#include <utility>
#include <vector>

namespace tovak::engine {

class Subscription;
class SubscriptionSource;

// One handler's place in a source; a source's entries derive from it. A slot that moves takes its
// subscription along (a source keeps its slots in a vector); it moves only onto an ended or moved-from slot.
class SubscriptionSlot {
 public:
  SubscriptionSlot() = default;
  SubscriptionSlot(SubscriptionSlot&& other) noexcept : owner_(std::exchange(other.owner_, nullptr)) { Repoint(); }
  SubscriptionSlot& operator=(SubscriptionSlot&& other) noexcept {
    if (this != &other) {
      owner_ = std::exchange(other.owner_, nullptr);
      Repoint();
    }
    return *this;
  }
  SubscriptionSlot(const SubscriptionSlot&) = delete;
  SubscriptionSlot& operator=(const SubscriptionSlot&) = delete;
  ~SubscriptionSlot() = default;

  // False once its subscription ended or its source dropped it: the source never calls it again.
  bool Subscribed() const { return owner_ != nullptr; }

 private:
  inline void Repoint() noexcept;

  friend class Subscription;
  friend class SubscriptionSource;
  Subscription* owner_ = nullptr;
};

// Move-only; empty when default-made, moved from, reset, or when its source refused or dropped the
// handler. Owned by whoever subscribed; used on the source's thread.
class Subscription {
 public:
  Subscription() = default;
  Subscription(Subscription&& other) noexcept
      : slot_(std::exchange(other.slot_, nullptr)), source_(std::exchange(other.source_, nullptr)) {
    if (slot_) slot_->owner_ = this;
  }
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      slot_ = std::exchange(other.slot_, nullptr);
      source_ = std::exchange(other.source_, nullptr);
      if (slot_) slot_->owner_ = this;
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  // Ends the subscription: the handler is not called again, not even later in a delivery under way.
  inline void Reset() noexcept;
  bool Active() const { return slot_ != nullptr; }

 private:
  friend class SubscriptionSlot;
  friend class SubscriptionSource;
  SubscriptionSlot* slot_ = nullptr;
  SubscriptionSource* source_ = nullptr;
};

// Owns any number of subscriptions and ends them all when cleared or destroyed. A component that
// subscribes in OnEnable adds them here and clears the set in OnDisable.
class SubscriptionSet {
 public:
  SubscriptionSet() = default;
  SubscriptionSet(SubscriptionSet&&) noexcept = default;
  SubscriptionSet& operator=(SubscriptionSet&& other) noexcept {
    if (this != &other) {
      Clear();
      subscriptions_ = std::move(other.subscriptions_);
    }
    return *this;
  }
  ~SubscriptionSet() { Clear(); }

  // Keeps the subscription; an empty one (a refused handler) is not kept.
  void Add(Subscription subscription) {
    if (subscription.Active()) subscriptions_.push_back(std::move(subscription));
  }
  // Ends every subscription held, the latest first.
  void Clear() noexcept {
    while (!subscriptions_.empty()) subscriptions_.pop_back();
  }
  // The subscriptions held (one whose source is gone counts until Clear).
  size_t Count() const { return subscriptions_.size(); }

 private:
  std::vector<Subscription> subscriptions_;
};

// The base of a source of subscriptions. It hands out a Subscription per slot it adds (Bind) and is told
// through Unlink when one ends; it orphans its remaining slots when it is destroyed or cleared.
class SubscriptionSource {
 public:
  SubscriptionSource(const SubscriptionSource&) = delete;
  SubscriptionSource& operator=(const SubscriptionSource&) = delete;

 protected:
  SubscriptionSource() = default;
  virtual ~SubscriptionSource() = default;

  // The handle of a slot just added to this source.
  Subscription Bind(SubscriptionSlot& slot) {
    Subscription subscription;
    subscription.slot_ = &slot;
    subscription.source_ = this;
    slot.owner_ = &subscription;
    return subscription;  // a move on the way out re-points the slot at the caller's object
  }
  // Leaves the slot's subscription inactive; the source drops the slot itself and gets no Unlink for it.
  static void Orphan(SubscriptionSlot& slot) noexcept {
    if (Subscription* owner = std::exchange(slot.owner_, nullptr)) {
      owner->slot_ = nullptr;
      owner->source_ = nullptr;
    }
  }

 private:
  friend class Subscription;
  // The slot's subscription ended (the slot is already not Subscribed()); the source must never call the
  // slot's handler again and may drop the slot once no delivery is using it.
  virtual void Unlink(SubscriptionSlot& slot) noexcept = 0;
};

inline void SubscriptionSlot::Repoint() noexcept {
  if (owner_) owner_->slot_ = this;
}

inline void Subscription::Reset() noexcept {
  if (SubscriptionSlot* slot = std::exchange(slot_, nullptr)) {
    slot->owner_ = nullptr;
    std::exchange(source_, nullptr)->Unlink(*slot);
  }
}

}  // namespace tovak::engine
