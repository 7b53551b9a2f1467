/*
 * Passes a left click on to onClick only while the button is active, enabled and interactable.
 */
#include "engine/ui/button.h"

#include "engine/core/game_object.h"

namespace tovak::engine {

void Button::Click() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  Click();
}

}  // namespace tovak::engine
