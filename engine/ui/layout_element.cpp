/*
 * Queues a layout rebuild for the element's rect; an object whose transform is no RectTransform
 * queues nothing.
 */
#include "engine/ui/layout_element.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"

namespace tovak::engine {

void LayoutElement::SetDirty() {
  if (auto* r = dynamic_cast<RectTransform*>(transform())) CanvasSystem::Current().MarkLayoutForRebuild(r);
}

}  // namespace tovak::engine
