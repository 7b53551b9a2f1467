#include "engine/ui/canvas_group.h"

#include "engine/core/game_object.h"

namespace tovak::engine {

bool IsInteractableInHierarchy(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent()) {
    bool stop = false;
    // NOTE: every group on one object is checked before the walk stops, so a second group on the same
    // object still counts when the first ignores its parents.
    for (const CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
      if (!group->enabled()) continue;
      if (!group->interactable) return false;
      stop = stop || group->ignoreParentGroups;
    }
    if (stop) break;
  }
  return true;
}

}  // namespace tovak::engine
