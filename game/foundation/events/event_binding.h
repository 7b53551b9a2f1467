#pragma once
// One message type's ordered list of handlers, and its delivery.
//
// Subscribing hands back the owned engine::Subscription that keeps the handler. Delivery follows the
// rules of engine::HandlerList: a handler whose subscription ends during the delivery and was not reached
// yet is skipped, one subscribed during it waits for the next publication, and a publication from inside
// a handler is a complete nested delivery. A handler that throws is logged; the others still run. A
// delivery copies and searches nothing and allocates nothing. Main thread only.

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/debug.h"
#include "engine/core/event.h"
#include "engine/core/handler_list.h"
#include "engine/core/subscription.h"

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
  // Appends the handler. An empty handler, or one equal to a subscribed handler, is refused with an empty
  // Subscription (the subscribed one keeps its place).
  [[nodiscard]] virtual engine::Subscription Subscribe(EventHandler<T> handler) = 0;
  // Puts the handler in front of every other, under the same refusals: the latest primary runs first.
  [[nodiscard]] virtual engine::Subscription SubscribePrimary(EventHandler<T> handler) = 0;
  virtual void Execute(const T& message) = 0;
};

// Logs the exception being handled, thrown by a handler of the named message. A failure of the log itself
// is dropped: nothing of a handler's failure reaches the publisher.
// NOTE: kept out of line and cold, so that a delivery's own code stays small.
[[gnu::cold, gnu::noinline]] inline void LogHandlerFailure(std::string_view eventName) noexcept {
  try {
    try {
      throw;
    } catch (const std::exception& e) {
      engine::Debug::LogException(e);
    } catch (...) {
      engine::Debug::LogException(std::make_exception_ptr(
          std::runtime_error("unknown exception in a handler of '" + std::string(eventName) + "'")));
    }
  } catch (...) {
  }
}

template <class T>
class EventBinding final : public IEventBinding<T> {
 public:
  [[nodiscard]] engine::Subscription Subscribe(EventHandler<T> handler) override {
    if (!handler || handlers_.Contains(handler)) return {};
    return handlers_.PushBack(std::move(handler));
  }
  [[nodiscard]] engine::Subscription SubscribePrimary(EventHandler<T> handler) override {
    if (!handler || handlers_.Contains(handler)) return {};
    return handlers_.PushFront(std::move(handler));
  }

  void Execute(const T& message) override { Deliver(message); }
  // The delivery itself, for a raiser that knows the binding's final type; inlined into it.
  [[gnu::always_inline]] inline void Deliver(const T& message) {
    // NOTE: the call cannot throw, so the delivery needs no clean-up path for an exception.
    handlers_.Deliver([&message](const EventHandler<T>& handler) noexcept {
      try {
        handler(message);
      } catch (...) {
        LogHandlerFailure(message.EventName());
      }
    });
  }

  std::type_index GenericType() const override { return typeid(T); }
  size_t SubscriberCount() const override { return handlers_.Count(); }
  // Whether a delivery has anything to look at (see HandlerList::HasEntries).
  [[gnu::always_inline]] inline bool HasEntries() const { return handlers_.HasEntries(); }
  // Drops every handler; their subscriptions become inactive.
  void Clear() override { handlers_.Clear(); }

 private:
  engine::HandlerList<EventHandler<T>> handlers_;
};

}  // namespace tovak::game
