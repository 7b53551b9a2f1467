#pragma once
// What one component is to the canvas: the UI classes and interfaces it is, found once per type.
//
// The canvas looks at every component of every element when it builds its lists and at the components of
// every ancestor when a layout is marked; a dynamic_cast per role and component made those passes most of
// a frame's work. The roles of a type are found with dynamic_cast the first time a component of that type
// is seen and kept with the place of each role in the object, so a later component of the type costs a
// type look-up. Main thread only.

#include "engine/core/component.h"

namespace tovak::engine {

class Behaviour;
class Canvas;
class CanvasGroup;
class Graphic;
class ICanvasRaycastFilter;
class ILayoutController;
class ILayoutElement;
class ILayoutIgnorer;
class IRectTransformDimensionsChangeHandler;
class LayoutGroup;
class MaskBase;
class Selectable;

// Null for the roles the component does not have.
struct ComponentRoles {
  const Behaviour* behaviour = nullptr;
  Canvas* canvas = nullptr;
  CanvasGroup* group = nullptr;
  MaskBase* mask = nullptr;
  Graphic* graphic = nullptr;
  Selectable* selectable = nullptr;
  LayoutGroup* layoutGroup = nullptr;
  ICanvasRaycastFilter* filter = nullptr;
  IRectTransformDimensionsChangeHandler* sizeHandler = nullptr;
  ILayoutElement* layoutElement = nullptr;
  ILayoutController* layoutController = nullptr;
  ILayoutIgnorer* layoutIgnorer = nullptr;
  bool layoutSelfController = false;  // an ILayoutSelfController
  bool layoutGroupPart = false;       // an ILayoutGroup

  static ComponentRoles Of(Component* component);
  // The mask role alone, for a pass that looks for nothing else.
  static MaskBase* MaskOf(Component* component);
};

}  // namespace tovak::engine
