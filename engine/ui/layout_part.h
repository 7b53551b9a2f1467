#pragma once
// LayoutPart: one component as the layout passes see it (see layout.h).

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"

namespace tovak::engine {

class ILayoutElement;
class ILayoutController;
class ILayoutIgnorer;

// One component that takes part in layout, as the layout passes see it.
struct LayoutPart {
  Component* component = nullptr;
  const Behaviour* behaviour = nullptr;  // null for a component that is not a behaviour
  ILayoutElement* element = nullptr;
  ILayoutController* controller = nullptr;
  ILayoutIgnorer* ignorer = nullptr;
  bool selfController = false;
  bool group = false;

  // Null members when the component takes no part.
  static LayoutPart Of(Component* component);
  bool any() const { return element || controller || ignorer; }
  bool live() const {
    return behaviour ? behaviour->isActiveAndEnabled() : component->gameObject()->activeInHierarchy();
  }
};

}  // namespace tovak::engine
