#include "game/shell/widgets/swipe_toggle.h"

#include <cmath>

namespace tovak::game {

void SwipeToggle::Awake() { UpdateVisuals(); }

void SwipeToggle::SetState(bool value, bool invokeEvent) {
  if (value == isOn) return;
  isOn = value;
  UpdateVisuals();
  if (invokeEvent) onValueChanged.Invoke(value);
}

void SwipeToggle::UpdateVisuals() {
  if (onObject) onObject->SetActive(isOn);
  if (offObject) offObject->SetActive(!isOn);
}

void SwipeToggle::OnPointerClick(engine::PointerEventData& eventData) {
  // NOTE: the event system still clicks an object that took its own drag; a swipe is not a tap, or a short
  // swipe would flip the switch and a long one flip it twice.
  if (eventData.dragging) return;
  Toggle();
}

void SwipeToggle::OnBeginDrag(engine::PointerEventData& eventData) { drag_start_ = eventData.position; }

// Taken so the drag stays with the switch rather than a scroll view behind it.
void SwipeToggle::OnDrag(engine::PointerEventData&) {}

void SwipeToggle::OnEndDrag(engine::PointerEventData& eventData) {
  const float distance = eventData.position.x - drag_start_.x;
  if (std::fabs(distance) < minSwipeDistance) return;
  const bool toOn = distance > 0;
  if (toOn == isOn) return;
  SetState(toOn, true);
}

}  // namespace tovak::game
