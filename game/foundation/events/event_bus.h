#pragma once
// EventBus: the event bus, one per process, with one binding (ordered handler list) per registered
// message type. Raise(message) delivers synchronously to the handlers of exactly that type; there is no
// delivery by base type. Main thread only.

#include <memory>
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
  // NOTE: inlined into each raiser, so that a raise costs a load of its binding and the delivery's loop.
  template <class T>
  [[gnu::always_inline]] static inline void Execute(const T& message) {
    static_assert(std::is_base_of_v<IEvent, T>, "messages implement IEvent");
    if (EventBinding<T>* binding = Find<T>()) [[likely]] {
      binding->Deliver(message);
      return;
    }
    ReportMissingBinding(message.EventName());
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

  // The binding of T, or nullptr. Every binding the Bootstrapper makes is an EventBinding<T>: knowing
  // the final type lets a raise call its delivery directly, with no virtual call.
  template <class T>
  static EventBinding<T>* Find() {
    // The slot caches the lookup: bindings are never removed or replaced once made.
    EventBinding<T>* binding = Slot<T>();
    return binding ? binding : Look<T>();
  }
  template <class T>
  [[gnu::cold, gnu::noinline]] static EventBinding<T>* Look() {
    EventBinding<T>*& slot = Slot<T>();
    EventBus& bus = Instance();
    auto it = bus.bindings_.find(typeid(T));
    if (it != bus.bindings_.end()) slot = static_cast<EventBinding<T>*>(it->second.get());
    return slot;
  }
  template <class T>
  static EventBinding<T>*& Slot() {
    static EventBinding<T>* slot = nullptr;
    return slot;
  }

  [[gnu::cold, gnu::noinline]] static void ReportMissingBinding(std::string_view eventName) {
    engine::Debug::LogError("Event binding for '" + std::string(eventName) + "' cannot be found!");
  }

  void Add(std::type_index type, std::unique_ptr<IEventBinding<>> binding);

  std::unordered_map<std::type_index, std::unique_ptr<IEventBinding<>>> bindings_;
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
