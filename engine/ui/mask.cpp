#include "engine/ui/mask.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace tovak::engine {

bool MaskBase::IsRaycastLocationValid(Vector2 screenPoint) const {
  if (!isActiveAndEnabled()) return true;
  const auto* rect = dynamic_cast<const RectTransform*>(transform());
  return !rect || RectTransformUtility::RectangleContainsScreenPoint(*rect, screenPoint);
}

// The canvas's lists keep a mask while it is disabled; one that goes must leave them.
MaskBase::~MaskBase() { CanvasSystem::NoteStructureChanged(); }

void MaskBase::OnEnable() { CanvasSystem::NoteComponentToggled(*this); }
void MaskBase::OnDisable() { CanvasSystem::NoteComponentToggled(*this); }

}  // namespace tovak::engine
