/*
 * Keeps the process-wide list of message types and fills the event bus from it. Types gather in
 * the registry through Bootstrapper::Add; the first EventBus::Instance() call runs Initialize and
 * then adds one binding for each registered type. Two flags in the registry tell Add how far this
 * has gone, so that a type registered late still gets the steps it missed.
 */
#include "game/foundation/events/bootstrapper.h"

#include <algorithm>

#include "engine/core/debug.h"
#include "game/foundation/events/events.h"
#include "game/foundation/events/event_bus.h"

namespace tovak::game {
namespace {

struct Registry {
  std::vector<EventTypeInfo> types;
  bool initialized = false;
  bool busCreated = false;
};

Registry& TheRegistry() {
  // Made on first use, so a registration during static initialization finds it ready whatever the
  // order of the source files.
  static Registry registry;
  return registry;
}

void CheckConstructor(const EventTypeInfo& t) {
  if (t.isClassMessage && !t.hasParameterlessConstructor)
    engine::Debug::LogError(t.shortName + " must have a parameterless constructor.");
}

}  // namespace

void Bootstrapper::Add(EventTypeInfo info) {
  Registry& registry = TheRegistry();
  if (IsRegistered(info.type)) return;
  registry.types.push_back(info);
  // Types added before Initialize() are checked by its loop instead.
  if (registry.initialized) CheckConstructor(registry.types.back());
  if (registry.busCreated) EventBus::Instance().Add(info.type, info.enlist());
}

bool Bootstrapper::IsRegistered(std::type_index type) {
  const auto& types = TheRegistry().types;
  return std::any_of(types.begin(), types.end(), [type](const EventTypeInfo& t) { return t.type == type; });
}

const std::vector<EventTypeInfo>& Bootstrapper::EventTypes() { return TheRegistry().types; }

std::vector<std::string> Bootstrapper::EventBindingTypes() {
  std::vector<std::string> out;
  for (const auto& t : TheRegistry().types) out.push_back(t.bindingName);
  return out;
}

void Bootstrapper::Initialize() {
  Registry& registry = TheRegistry();
  if (registry.initialized) return;
  // Set before the foundation's types are registered, so that Add checks them itself; the loop
  // below sees only the earlier ones.
  registry.initialized = true;
  for (const auto& t : registry.types) CheckConstructor(t);
  RegisterFoundationEvents();
}

EventBus& EventBus::Instance() {
  // Lives until the process ends; made with the registered types, the foundation's always among them.
  static EventBus bus;
  static const bool filled = [] {
    Bootstrapper::Initialize();
    Registry& registry = TheRegistry();
    for (const auto& t : registry.types) bus.Add(t.type, t.enlist());
    // Set only after the loop: while it is false, Add does not call Instance(), which would
    // re-enter this initialization.
    registry.busCreated = true;
    return true;
  }();
  (void)filled;
  return bus;
}

void EventBus::Add(std::type_index type, IEventBinding<>* binding) { bindings_.emplace(type, binding); }

void EventBus::ClearAllSubscribersForTests() {
  for (auto& [type, binding] : Instance().bindings_) binding->Clear();
}

}  // namespace tovak::game
