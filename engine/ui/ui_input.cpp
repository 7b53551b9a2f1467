/*
 * Turns a UI object's place in the world into a screen point.
 */
#include "engine/ui/ui_input.h"

#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace tovak::engine {

Vector2 ScreenPointOf(const GameObject& object) {
  const Transform* t = object.transform();
  if (const auto* rt = dynamic_cast<const RectTransform*>(t)) {
    // The rect is in local space, so its centre must go through the transform first.
    const Vector3 world = rt->TransformPoint(Vector3(rt->rect().center()));
    return RectTransformUtility::WorldToScreenPoint(world);
  }
  return RectTransformUtility::WorldToScreenPoint(t->position());
}

}  // namespace tovak::engine
