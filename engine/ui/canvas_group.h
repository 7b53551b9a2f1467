#pragma once
// Settings shared by a UI subtree: alpha, whether it takes input and whether it blocks raycasts.
// Members are set by the layout or by scripts and are read live. A disabled group has no effect.
//
// Raycasts: a hit below a group that does not block raycasts is dropped; the walk up stops at the first
// group that ignores its parents and at a canvas that overrides sorting. Interactable: see
// IsInteractableInHierarchy. Alpha multiplies the alpha of everything drawn below it.

#include "engine/core/behaviour.h"
#include "engine/ui/ui_hooks.h"

namespace tovak::engine {

class GameObject;

class CanvasGroup : public Behaviour, public ICanvasRaycastFilter {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  // Groups above this one are not consulted.
  bool ignoreParentGroups = false;

  ~CanvasGroup() override;

  bool IsRaycastLocationValid(Vector2 /*screenPoint*/) const override { return blocksRaycasts; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// False when an enabled CanvasGroup on the object or an ancestor is not interactable; the walk up stops
// after an object whose enabled groups include one that ignores parent groups. Main thread only.
bool IsInteractableInHierarchy(const GameObject& object);

}  // namespace tovak::engine
