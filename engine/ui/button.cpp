#include "engine/ui/button.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"

namespace tovak::engine {

bool Button::IsInteractable() const { return interactable && IsInteractableInHierarchy(*gameObject()); }

void Button::Click() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace tovak::engine
