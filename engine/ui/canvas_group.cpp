#include "engine/ui/canvas_group.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_system.h"

namespace tovak::engine {

// The canvas's lists keep a group while it is disabled; one that goes must leave them.
CanvasGroup::~CanvasGroup() { CanvasSystem::NoteStructureChanged(); }

void CanvasGroup::OnEnable() { CanvasSystem::NoteComponentToggled(*this); }
void CanvasGroup::OnDisable() { CanvasSystem::NoteComponentToggled(*this); }

bool IsInteractableInHierarchy(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent()) {
    bool stop = false;
    // NOTE: every group on one object is checked before the walk stops, so a second group on the same
    // object still counts when the first ignores its parents.
    for (size_t i = 0; i < o->componentCount(); ++i) {
      const auto* group = dynamic_cast<const CanvasGroup*>(o->GetComponentAt(i));
      if (!group || !group->enabled()) continue;
      if (!group->interactable) return false;
      stop = stop || group->ignoreParentGroups;
    }
    if (stop) break;
  }
  return true;
}

}  // namespace tovak::engine
