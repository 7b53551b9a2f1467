#pragma once
// One message type's ordered list of handlers, and its delivery.
//
// Delivery walks a snapshot of the list taken when it starts: a handler unsubscribed during the delivery
// and not yet reached is skipped, one subscribed during it waits for the next publication, and a
// publication from inside a handler is a complete nested delivery. A handler that throws is logged; the
// others still run. Snapshots live in buffers reused per nesting depth, so a steady delivery allocates
// nothing. Main thread only.

#include <deque>
#include <exception>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/event.h"

namespace tovak::game {

template <class T>
using EventHandler = engine::Delegate<void(const T&)>;

// IEventBinding<> is the type-erased view of a binding; IEventBinding<T> adds the typed operations.
template <class T = void>
class IEventBinding;

template <>
class IEventBinding<void> {
 public:
  virtual ~IEventBinding() = default;
  virtual std::type_index GenericType() const = 0;
  virtual size_t SubscriberCount() const = 0;
  virtual void Clear() = 0;
};

template <class T>
class IEventBinding : public IEventBinding<void> {
 public:
  virtual void Subscribe(EventHandler<T> handler) = 0;
  virtual void SubscribePrimary(EventHandler<T> handler) = 0;
  virtual void Unsubscribe(const EventHandler<T>& handler) = 0;
  virtual void Execute(const T& message) = 0;
};

template <class T>
class EventBinding final : public IEventBinding<T> {
 public:
  // Appends the handler unless an equal one is already there.
  void Subscribe(EventHandler<T> handler) override {
    if (!IsRegistered(handler)) subscribers_.push_back(std::move(handler));
  }
  // Puts the handler in front of every other unless an equal one is already there (it keeps its place).
  void SubscribePrimary(EventHandler<T> handler) override {
    if (!IsRegistered(handler)) subscribers_.insert(subscribers_.begin(), std::move(handler));
  }
  // Removes the first equal handler, if any.
  void Unsubscribe(const EventHandler<T>& handler) override {
    for (auto it = subscribers_.begin(); it != subscribers_.end(); ++it) {
      if (*it == handler) {
        subscribers_.erase(it);
        return;
      }
    }
  }
  bool IsRegistered(const EventHandler<T>& handler) const {
    for (const auto& h : subscribers_)
      if (h == handler) return true;
    return false;
  }

  void Execute(const T& message) override {
    if (depth_ == snapshots_.size()) snapshots_.emplace_back();
    std::vector<EventHandler<T>>& snapshot = snapshots_[depth_];
    snapshot.assign(subscribers_.begin(), subscribers_.end());
    ++depth_;
    struct Leave {
      EventBinding* self;
      std::vector<EventHandler<T>>* snapshot;
      ~Leave() {
        snapshot->clear();
        --self->depth_;
      }
    } leave{this, &snapshot};

    for (const EventHandler<T>& handler : snapshot) {
      if (!IsRegistered(handler)) continue;  // unsubscribed earlier in this delivery
      if (!handler) {
        RemoveFirstEmpty();
        continue;
      }
      try {
        handler(message);
      } catch (const std::exception& e) {
        engine::Debug::LogException(e);
      } catch (...) {
        engine::Debug::LogException(std::make_exception_ptr(std::runtime_error(
            "unknown exception in a handler of '" + std::string(message.EventName()) + "'")));
      }
    }
  }

  std::type_index GenericType() const override { return typeid(T); }
  size_t SubscriberCount() const override { return subscribers_.size(); }
  void Clear() override { subscribers_.clear(); }
  const std::vector<EventHandler<T>>& Subscribers() const { return subscribers_; }

 private:
  void RemoveFirstEmpty() {
    for (auto it = subscribers_.begin(); it != subscribers_.end(); ++it) {
      if (!*it) {
        subscribers_.erase(it);
        return;
      }
    }
  }

  std::vector<EventHandler<T>> subscribers_;
  std::deque<std::vector<EventHandler<T>>> snapshots_;
  size_t depth_ = 0;
};

}  // namespace tovak::game
