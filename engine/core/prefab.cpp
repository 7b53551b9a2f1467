/*
 * Runs a prefab's factory inside a ConstructionScope that lasts until the tree is built; a null
 * result is logged and returned.
 */
#include "engine/core/prefab.h"

#include "engine/core/debug.h"

namespace tovak::engine::detail {

Component* InstantiateDefinition(const PrefabDefinition& def, GameObject* parent) {
  ConstructionScope scope;
  Component* built = def.build(parent);
  if (!built) Debug::LogError("Prefab '" + def.name + "' built nothing");
  return built;
}

}  // namespace tovak::engine::detail
