#pragma once
// SimpleButtonAnimation: a press effect for a control: pressing scales `animatable` to targetScale and
// plays a feedback, releasing scales it back; a control that is not interactable does nothing (so one
// that became so while pressed stays pressed-looking). Members are set by the layout; main thread only.

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/selectable.h"
#include "game/foundation/runtime/services.h"

namespace tovak::game {

class SimpleButtonAnimation : public engine::Selectable {
 public:
  engine::Ref<engine::Transform> animatable;
  float duration = 0.01f;
  engine::Vector3 originalScale = engine::Vector3::one();
  engine::Vector3 targetScale{0.95f, 0.95f, 0.95f};
  game::Feedback feedback = game::Feedback::ButtonClickLight;
  float volume = 1;
  bool completeExistingAnimations = false;

  engine::Transform* Animatable() const { return animatable.get(); }

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;

 private:
  void ScaleTo(engine::Vector3 scale);
};

}  // namespace tovak::game
