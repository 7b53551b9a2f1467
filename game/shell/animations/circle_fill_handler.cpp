/*
 * Draws a ring's fill and turns its two markers in step with it. FillAsync() drives FillCircle()
 * from a tween, so animated and direct changes take the same path.
 */
#include "game/shell/animations/circle_fill_handler.h"

#include "engine/tween/tweens.h"

namespace tovak::game {

void CircleFillHandler::FillCircle(float value) {
  if (fillImage) fillImage->SetFillAmount(value);
  // A value of 0.25 turns the handler to -90 degrees and the tip to 90.
  if (fillHandler) fillHandler->SetLocalEulerAngles({0, 0, -value * 360});
  if (fillTip) fillTip->SetLocalEulerAngles({0, 0, value * 360});
}

engine::Task<void> CircleFillHandler::FillAsync(float value, float duration, engine::Ease ease) {
  fill_tweener_.Kill();
  engine::Ref<CircleFillHandler> self(this);
  // The start value is read from the image, so a new fill picks up where the killed one left off.
  fill_tweener_ =
      engine::tween::To<float>([self] { return self && self->fillImage ? self->fillImage->fillAmount() : 0.0f; },
                               [self](float v) {
                                 if (self) self->FillCircle(v);
                               },
                               value, duration)
          .SetEase(ease)
          .SetTarget(this);
  auto done = fill_tweener_.Await(DestroyToken());
  co_await done;
}

}  // namespace tovak::game
