#pragma once
// FadeAnimation: sets a canvas group's alpha to `fromOpacity` when played, then tweens it to `toOpacity`.
// Main thread only. Played without its group it throws std::logic_error from the play.

#include "engine/core/object.h"
#include "engine/ui/canvas_group.h"
#include "game/shell/animations/base_animation.h"

namespace tovak::game {

class FadeAnimation : public BaseAnimation {
 public:
  // ---- layout data
  engine::Ref<engine::CanvasGroup> canvasGroup;
  float fromOpacity = 0;
  float toOpacity = 1;

 protected:
  engine::Sequence CreateSequence() override;
};

}  // namespace tovak::game
