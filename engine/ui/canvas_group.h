#pragma once
// Settings shared by a UI subtree: alpha, whether it takes input and whether it blocks raycasts.
// Members are set by the layout or by scripts. A disabled group has no effect.

#include "engine/core/behaviour.h"

namespace tovak::engine {

class GameObject;

class CanvasGroup : public Behaviour {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  // Groups above this one are not consulted.
  bool ignoreParentGroups = false;
};

// False when an enabled CanvasGroup on the object or an ancestor is not interactable; the walk up stops
// after an object whose enabled groups include one that ignores parent groups. Main thread only.
bool IsInteractableInHierarchy(const GameObject& object);

}  // namespace tovak::engine
