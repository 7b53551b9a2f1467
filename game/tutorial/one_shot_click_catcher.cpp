/*
 * Lets the first click through to the callback and ignores later ones.
 */
#include "game/tutorial/one_shot_click_catcher.h"

namespace tovak::game {

void OneShotClickCatcher::OnPointerClick(engine::PointerEventData& /*eventData*/) {
  if (fired_) return;
  fired_ = true;
  // Moved out first, so a callback that disables this component does not destroy the function
  // while it runs.
  auto callback = std::exchange(callback_, nullptr);
  if (callback) callback();
  Destroy(this);
}

}  // namespace tovak::game
