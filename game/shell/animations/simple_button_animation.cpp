/*
 * Both pointer handlers pass the event to Selectable first, then go through ScaleTo, which ends
 * running tweens on the transform so that a quick release does not compete with the press.
 */
#include "game/shell/animations/simple_button_animation.h"

#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "game/foundation/runtime/service_manager.h"

namespace tovak::game {

void SimpleButtonAnimation::ScaleTo(engine::Vector3 scale) {
  engine::Transform* target = animatable.get();
  if (!target) return;
  // Complete jumps the old tween to its end value; Kill leaves the scale where it stands.
  if (completeExistingAnimations)
    engine::tween::Complete(target);
  else
    engine::tween::Kill(target);
  engine::tween::ScaleTo(target, scale, duration);
}

void SimpleButtonAnimation::OnPointerDown(engine::PointerEventData& eventData) {
  engine::Selectable::OnPointerDown(eventData);
  if (!IsInteractable()) return;
  ScaleTo(targetScale);
  IFeedbackProvider* provider = nullptr;
  // Without a registered provider the press still scales, silently.
  if (ServiceManager::TryGet(provider)) provider->Feed(feedback, 1, volume, false);
}

void SimpleButtonAnimation::OnPointerUp(engine::PointerEventData& eventData) {
  engine::Selectable::OnPointerUp(eventData);
  if (!IsInteractable()) return;
  ScaleTo(originalScale);
}

}  // namespace tovak::game
