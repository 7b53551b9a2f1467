#pragma once
// Interfaces a component implements (beside its base class) to take part in what the canvas does:
// filtering raycasts and hearing that its object's rect changed size.
//
// NOTE: the canvas finds these components when it rebuilds its element lists, which happens when a UI
// component it does not hold yet is enabled or a rect is created, destroyed or moved in the hierarchy. A
// game component implementing one of them that is added to an object already in place is found at the
// next such change; call CanvasSystem::NoteStructureChanged() after adding it to be found at once.

#include "engine/core/math.h"

namespace tovak::engine {

// Decides whether a raycast at a screen point may hit the graphics below this component's object.
class ICanvasRaycastFilter {
 public:
  virtual ~ICanvasRaycastFilter() = default;
  virtual bool IsRaycastLocationValid(Vector2 screenPoint) const = 0;
};

// Told at the canvas's next update after the width or height of its object's rect changed (not on the
// first update that sees the rect). Called only while the component is active and enabled.
class IRectTransformDimensionsChangeHandler {
 public:
  virtual ~IRectTransformDimensionsChangeHandler() = default;
  virtual void OnRectTransformDimensionsChange() = 0;
};

}  // namespace tovak::engine
