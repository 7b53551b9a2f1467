/*
 * Copies a scene's roots, in order, into a vector of non-owning pointers.
 */
#include "engine/core/scene.h"

#include "engine/core/game_object.h"

namespace tovak::engine {

// Defined where GameObject is complete, since destroying roots_ deletes the objects.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  out.reserve(roots_.size());
  for (const auto& root : roots_) out.push_back(root.get());
  return out;
}

}  // namespace tovak::engine
