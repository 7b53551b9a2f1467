#pragma once
// The objects a tutorial script's layout list names that are still alive, in list order: what the
// scripts lift above the dim. Main thread only.

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace tovak::game {

inline std::vector<engine::GameObject*> LiveObjects(const std::vector<engine::Ref<engine::GameObject>>& refs) {
  std::vector<engine::GameObject*> objects;
  for (const auto& ref : refs)
    if (ref) objects.push_back(ref.get());
  return objects;
}

}  // namespace tovak::game
