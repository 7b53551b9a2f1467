#pragma once
// ScalerByRectChange: keeps a target fitting its own rect as that rect resizes: the target is scaled
// uniformly by the smaller of the two ratios of its own size to the size it had when first measured.
// The first application only measures. Members are set by the layout; main thread only.

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_hooks.h"

namespace tovak::game {

class ScalerByRectChange : public engine::Behaviour, public engine::IRectTransformDimensionsChangeHandler {
 public:
  engine::Ref<engine::RectTransform> targetScaleRect;

  void Apply();
  void OnRectTransformDimensionsChange() override { Apply(); }

 protected:
  void Start() override { Apply(); }

 private:
  engine::Ref<engine::RectTransform> self_rect_;
  engine::Vector2 initial_target_size_;
  engine::Vector2 last_size_;
};

}  // namespace tovak::game
