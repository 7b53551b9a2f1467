/*
 * Builds the fade's sequence, refusing to do so without a canvas group.
 */
#include "game/shell/animations/fade_animation.h"

#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/tween/ui_tweens.h"

namespace tovak::game {

engine::Sequence FadeAnimation::CreateSequence() {
  engine::CanvasGroup* group = canvasGroup.get();
  if (!group) throw std::logic_error("The fade on '" + gameObject()->name() + "' has no canvas group");
  // Takes effect while the sequence is being built, so the group already shows this alpha during
  // any delay.
  group->alpha = fromOpacity;
  return SequenceOf(engine::tween::FadeTo(group, toOpacity, duration));
}

}  // namespace tovak::game
