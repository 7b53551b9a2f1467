#pragma once
// Bootstrapper: the start-up registry of message types. Every concrete message type is registered through
// its subsystem's one list (RegisterFoundationEvents() here) before the bus is first used; the app's boot
// calls every list. Main thread only.

#include <string>
#include <typeindex>
#include <vector>

#include "game/foundation/events/event.h"
#include "game/foundation/events/event_binding.h"
#include "game/foundation/events/event_bus.h"
#include "engine/core/type_name.h"

namespace tovak::game {

struct EventTypeInfo {
  std::type_index type;
  std::string name;         // full C++ name of the message type
  std::string shortName;    // without namespaces
  std::string bindingName;  // "EventBinding<...>"
  std::string eventName;    // the name on the bus ("menu_changed")
  bool isClassMessage = false;
  bool hasParameterlessConstructor = true;
  IEventBinding<>* (*enlist)() = nullptr;  // the process's binding of the type, marked as held by the bus
};

class Bootstrapper {
 public:
  // Registers the types in order, skipping those already registered. Types registered after the bus
  // exists get their binding at once.
  template <class... Ts>
  static void Register() {
    (Add(DescribeOne<Ts>()), ...);
  }
  // The same for types described earlier (a game module's list).
  static void Register(const std::vector<EventTypeInfo>& types) {
    for (const EventTypeInfo& type : types) Add(type);
  }
  // The descriptions of the types, in order, for registering later. Any thread.
  template <class... Ts>
  static std::vector<EventTypeInfo> Describe() {
    return {DescribeOne<Ts>()...};
  }

  // Registers the foundation's messages and checks that every class message can be made without
  // arguments (logging "<Name> must have a parameterless constructor." when not). Idempotent.
  static void Initialize();

  static const std::vector<EventTypeInfo>& EventTypes();
  static std::vector<std::string> EventBindingTypes();
  static bool IsRegistered(std::type_index type);

 private:
  template <class T>
  static EventTypeInfo DescribeOne() {
    static_assert(std::is_base_of_v<IEvent, T> && !std::is_abstract_v<T>, "register concrete message types");
    return EventTypeInfo{typeid(T),
                         engine::FullTypeName<T>(),
                         engine::ShortTypeName<T>(),
                         "EventBinding<" + engine::FullTypeName<T>() + ">",
                         std::string(T::kEventName),
                         T::kIsClassMessage,
                         std::is_default_constructible_v<T>,
                         &EventBus::Enlist<T>};
  }
  static void Add(EventTypeInfo info);
};

// The foundation's own message types (every type of events.h).
void RegisterFoundationEvents();

}  // namespace tovak::game
