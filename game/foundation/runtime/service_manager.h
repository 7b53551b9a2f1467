#pragma once
// ServiceManager: the static service locator keyed by interface type (IMenuService, IFeedbackProvider,
// ITutorialService). It does not own the services; an owner registers itself when it is created and
// unregisters when it goes. Main thread only.

#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/type_name.h"

namespace tovak::game {

class ServiceManager {
 public:
  // Sets the entry of T, replacing an earlier one.
  template <class T>
  static void Register(T* service) {
    Register({{std::type_index(typeid(T)), static_cast<void*>(service)}});
  }
  // The bulk form: sets every pair the same way.
  static void Register(const std::vector<std::pair<std::type_index, void*>>& services);

  template <class T>
  static void Unregister() {
    Services().erase(typeid(T));
  }

  template <class T>
  static bool TryGet(T*& service) {
    auto it = Services().find(typeid(T));
    service = it == Services().end() ? nullptr : static_cast<T*>(it->second);
    return service != nullptr;
  }

  // std::runtime_error "Service of type <full name> not resolved." when T has no entry.
  template <class T>
  static T* Get() {
    T* service = nullptr;
    if (!TryGet(service)) throw std::runtime_error("Service of type " + engine::FullTypeName<T>() + " not resolved.");
    return service;
  }

  static void ClearForTests() { Services().clear(); }

 private:
  static std::unordered_map<std::type_index, void*>& Services();
};

}  // namespace tovak::game
