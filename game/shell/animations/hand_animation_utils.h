#pragma once
// HandAnimationUtils: the ready-made hand animation of the hints: a hand that slides from one point to
// another, or taps on a point. Main thread only; the sequence runs on scaled frame time.

#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace tovak::game {

class HandAnimationUtils {
 public:
  enum class AnimType : int32_t { Slide = 0, Click = 1 };

  // Activates `handObject` at scale zero and plays it sliding from startPos to targetPos (world
  // positions) or tapping on targetPos, for about `duration` seconds after `delay`; at the end the hand
  // is deactivated when willBeClosed and its rotation reset. The caller owns the returned sequence; the
  // sequence's completion callback is taken (use OnKill to follow its end); it dies with the hand.
  static engine::Sequence Animate(AnimType animType, engine::GameObject* handObject, engine::Vector3 startPos,
                                  engine::Vector3 targetPos, float duration, float delay = 0,
                                  bool willBeClosed = true);
};

}  // namespace tovak::game
