#pragma once
// CircleFillHandler: a radial fill with a tip and a handler that turn with it (a ring that fills). Members
// are set by the layout; main thread only.

#include "engine/async/task.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace tovak::game {

class CircleFillHandler : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> fillImage;
  engine::Ref<engine::RectTransform> fillTip;
  engine::Ref<engine::RectTransform> fillHandler;

  // Shows `value` (0 to 1) of the circle: the handler turns by -value x 360 degrees, the tip by +value x 360.
  void FillCircle(float value);
  // Stops the running fill where it is and fills from there to `value` over `duration` seconds of scaled
  // time. Ends when the fill ends, canceled when this component is destroyed first.
  engine::Task<void> FillAsync(float value, float duration = 0, engine::Ease ease = engine::Ease::Linear);

 private:
  engine::Tween fill_tweener_;
};

}  // namespace tovak::game
