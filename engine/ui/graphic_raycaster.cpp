/*
 * Enabling enters the component in the event system's raycasters and disabling takes it out; in
 * between, a raycast gathers the hits of one canvas and orders them by depth.
 */
#include "engine/ui/graphic_raycaster.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/event_system.h"

namespace tovak::engine {

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) {
  const Canvas* c = canvas();
  if (!c || !c->isActiveAndEnabled()) return;
  // Results already in the list keep their places: only those appended from this index on are
  // sorted.
  const size_t first = resultAppendList.size();
  CanvasSystem::Current().RaycastCanvas(*c, eventData.position, this, resultAppendList);
  std::sort(resultAppendList.begin() + static_cast<std::ptrdiff_t>(first), resultAppendList.end(),
            [](const RaycastResult& a, const RaycastResult& b) { return a.depth > b.depth; });
}

void GraphicRaycaster::OnEnable() { EventSystem::RegisterRaycaster(this); }
void GraphicRaycaster::OnDisable() { EventSystem::UnregisterRaycaster(this); }

}  // namespace tovak::engine
