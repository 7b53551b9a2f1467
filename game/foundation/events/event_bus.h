#pragma once
// EventBus: the event bus, one per process, with one binding (ordered handler list) per registered
// message type. Raise(message) delivers synchronously to the handlers of exactly that type; there is no
// delivery by base type. Main thread only.

#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "engine/core/debug.h"
#include "game/foundation/events/event.h"
#include "game/foundation/events/event_binding.h"
#include "engine/core/type_name.h"

namespace tovak::game {

class EventBus {
 public:
  // The bus; the first access creates it with a binding for every type the Bootstrapper registered.
  static EventBus& Instance();

  // Delivers the message to its type's handlers; a type with no binding gets the error line
  // "Event binding for '<name>' cannot be found!" and reaches nobody.
  // NOTE: inlined into each raiser, so that a raise costs the delivery's loop and little else: the binding
  // is at a fixed address, and whether its type is registered is asked only when it has no handlers (a
  // handler can only be subscribed through a registered binding).
  template <class T>
  [[gnu::always_inline]] static inline void Execute(const T& message) {
    static_assert(std::is_base_of_v<IEvent, T>, "messages implement IEvent");
    Place<T>& place = place_of<T>;
    if (place.binding.HasEntries()) [[likely]]
      place.binding.Deliver(message);
    else if (!place.registered) [[unlikely]]
      DeliverUnbound<T>(message);
  }

  // The binding of T; std::out_of_range when T was never registered.
  template <class T>
  IEventBinding<T>& Get() {
    if (IEventBinding<T>* binding = Find<T>()) return *binding;
    throw std::out_of_range("The given key '" + engine::FullTypeName<T>() + "' was not present in the dictionary.");
  }

  bool Has(std::type_index type) const { return bindings_.count(type) != 0; }
  size_t BindingCount() const { return bindings_.size(); }

  // Empties every handler list (the bindings stay); for tests that share the process-wide bus.
  static void ClearAllSubscribersForTests();

 private:
  friend class Bootstrapper;
  EventBus() = default;

  // Where the binding of T lives, for the whole process: made with the program, so never missing and
  // never moved; it serves the bus once `registered` is set (the bus holds it then).
  template <class T>
  struct Place {
    EventBinding<T> binding;
    bool registered = false;
  };
  template <class T>
  static constinit inline Place<T> place_of{};

  // The binding of T, once the bus holds it: marked registered (for the Bootstrapper).
  template <class T>
  static IEventBinding<>* Enlist() {
    place_of<T>.registered = true;
    return &place_of<T>.binding;
  }
  // The binding of T, or nullptr when T was never registered.
  template <class T>
  static EventBinding<T>* Find() {
    Place<T>& place = place_of<T>;
    if (!place.registered) [[unlikely]]
      Instance();  // its creation enlists every type registered so far
    return place.registered ? &place.binding : nullptr;
  }
  // A raise that found no handler in an unregistered binding: T may still be registered once the bus is
  // made; otherwise it is reported and reaches nobody.
  template <class T>
  [[gnu::cold, gnu::noinline]] static void DeliverUnbound(const T& message) {
    if (!Find<T>()) ReportMissingBinding(message.EventName());
  }

  [[gnu::cold, gnu::noinline]] static void ReportMissingBinding(std::string_view eventName) {
    engine::Debug::LogError("Event binding for '" + std::string(eventName) + "' cannot be found!");
  }

  void Add(std::type_index type, IEventBinding<>* binding);

  std::unordered_map<std::type_index, IEventBinding<>*> bindings_;  // the places of the registered types
};

// Publishes a message: the caller continues after every handler has run.
template <class T>
[[gnu::always_inline]] inline void Raise(const T& message) {
  EventBus::Execute(message);
}

struct EventExtensions {
  template <class T>
  [[gnu::always_inline]] static inline void Raise(const T& message) {
    EventBus::Execute(message);
  }
};

}  // namespace tovak::game
