/*
 * Passes a background click on to Clicked when anyone is subscribed.
 */
#include "game/tutorial/tutorial_background_click_relay.h"

namespace tovak::game {

void TutorialBackgroundClickRelay::OnPointerClick(engine::PointerEventData& /*eventData*/) {
  if (Clicked.Count() > 0) Clicked.Invoke();
}

}  // namespace tovak::game
