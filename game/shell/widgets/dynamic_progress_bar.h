#pragma once
// DynamicProgressBar: a bar whose fill grows to a share of its container (less rightOffset), animated or
// at once. A new value stops the running animation where it is. Members are set by the layout; main
// thread only.

#include "engine/async/task.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "engine/ui/rect_transform.h"

namespace tovak::game {

class DynamicProgressBar : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> container;
  engine::Ref<engine::RectTransform> fill;
  float progress = 0;  // 0 to 1
  float rightOffset = 0;
  float duration = 0.25f;
  engine::Ease ease = engine::Ease::OutSine;

  // Ends when the fill has its width, or when a later call stopped the animation.
  engine::Task<void> SetProgressAsync(float value, bool animated = true);
  // The same, not awaited.
  void SetProgress(float value, bool animated = true);
};

}  // namespace tovak::game
