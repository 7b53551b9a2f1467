#pragma once
// The looped forms of the rect animations: the kind's sequence repeated `loop` times (-1: without end)
// with `loopType`. A play of a looped kind without end never completes; only its token (or the
// component's destruction) ends it. LoopedRotateAnimation plays itself while enabled.
//
// Main thread only.

#include <cstdint>

#include "engine/async/cancellation.h"
#include "engine/core/math.h"
#include "engine/tween/tween_core.h"
#include "game/shell/animations/rect_animations.h"

namespace tovak::game {

// Adds the loop settings to an animation kind.
template <class Kind>
class Looped : public Kind {
 public:
  int32_t loop = -1;  // -1: without end
  engine::LoopType loopType = engine::LoopType::Incremental;

 protected:
  engine::Sequence CreateSequence() override {
    engine::Sequence sequence = Kind::CreateSequence();
    sequence.SetLoops(loop, loopType);
    return sequence;
  }
};

class LoopedMotionAnimation : public Looped<MotionAnimation> {};

// The motion's offset is drawn anew at every read: x in [min.x, max.x], y in [min.y, max.y].
class LoopedRandomizedMotionAnimation : public LoopedMotionAnimation {
 public:
  engine::Vector2 minAnchoredPosition;
  engine::Vector2 maxAnchoredPosition;

  engine::Vector2 FromAnchoredPosition() const override;
};

// Each enable makes a new cancellation source and, with playOnEnable, starts a play on its token; each
// disable cancels it.
class LoopedRotateAnimation : public Looped<RotateAnimation> {
 public:
  bool playOnEnable = false;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::CancellationTokenSource enabled_source_;
};

class LoopedScaleAnimation : public Looped<ScaleAnimation> {};

}  // namespace tovak::game
