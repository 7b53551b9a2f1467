/*
 * The registry is a function-local static built on first use, so registering works even during
 * static initialisation; a repeated type takes the later pointer.
 */
#include "game/foundation/runtime/service_manager.h"

namespace tovak::game {

std::unordered_map<std::type_index, void*>& ServiceManager::Services() {
  static std::unordered_map<std::type_index, void*> services;
  return services;
}

void ServiceManager::Register(const std::vector<std::pair<std::type_index, void*>>& services) {
  for (const auto& [type, service] : services) Services().insert_or_assign(type, service);
}

}  // namespace tovak::game
