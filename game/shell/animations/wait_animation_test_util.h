#pragma once
// An animation for tests of shown elements: it only takes its duration.

#include "engine/tween/tweens.h"
#include "game/shell/animations/base_animation.h"

namespace tovak::game::testing {

class WaitAnimation final : public BaseAnimation {
 protected:
  engine::Sequence CreateSequence() override {
    engine::Sequence sequence = engine::tween::NewSequence();
    sequence.AppendInterval(duration);
    return sequence;
  }
};

}  // namespace tovak::game::testing
