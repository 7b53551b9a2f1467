#pragma once
// GraphicRaycaster: lets the graphics of the canvas on its object take pointer input. It may be added and
// removed at run time (a lifted popover target, a clickable tutorial highlight); while it is absent or
// disabled, nothing of that canvas's own graphics is hit (graphics of nested canvases need their own).
//
// A graphic is hit when it is drawn, is a raycast target, the point lies in its rect, and every raycast
// filter on the way up lets the hit through (canvas groups that block raycasts, masks), up to a canvas
// that overrides sorting.

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/event_data.h"

namespace tovak::engine {

class Canvas;

class GraphicRaycaster : public Behaviour {
 public:
  // The canvas on the same object, or null.
  Canvas* canvas() const;
  // Appends the hits at the event's position, topmost first. Main thread only.
  void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace tovak::engine
