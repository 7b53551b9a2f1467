/*
 * Queues a layout rebuild when a fit changes and, when layout reaches the object, writes its
 * measured size to one axis at a time.
 */
#include "engine/ui/content_size_fitter.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"

namespace tovak::engine {

void ContentSizeFitter::SetDirty() {
  if (auto* r = dynamic_cast<RectTransform*>(transform())) CanvasSystem::Current().MarkLayoutForRebuild(r);
}

void ContentSizeFitter::FitAlongAxis(int axis) {
  auto* r = dynamic_cast<RectTransform*>(transform());
  // An unconstrained axis keeps its size, as does an object without a RectTransform.
  if (!r || fit_[axis] == FitMode::Unconstrained) return;
  const LayoutUtility::Sizes sizes = LayoutUtility::GetSizes(*r, axis);
  r->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical,
                               fit_[axis] == FitMode::MinSize ? sizes.min : sizes.preferred);
}

}  // namespace tovak::engine
