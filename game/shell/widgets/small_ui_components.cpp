/*
 * Detects slider releases by polling: after each frame's updates the relay asks the event system
 * whether any touch or the mouse still holds the watched object, and compares the answer with the
 * previous frame's.
 */
#include "game/shell/widgets/small_ui_components.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/slider.h"

namespace tovak::game {
namespace {

constexpr int kMousePointer = -1;

bool Holds(const engine::PointerEventData* pointer, const engine::GameObject* target) {
  return pointer && (pointer->pointerPress.get() == target || pointer->pointerDrag.get() == target);
}

}  // namespace

void SliderEventRelay::OnEnable() {
  // Without a slider at or above it, the relay watches its own object.
  const engine::Slider* slider = GetComponentInParent<engine::Slider>();
  watched_ = slider ? slider->gameObject() : gameObject();
  held_ = false;
}

// Forgetting the hold means that disabling in the middle of a press reports no release.
void SliderEventRelay::OnDisable() { held_ = false; }

void SliderEventRelay::LateUpdate() {
  const bool held = IsHeld();
  const bool released = held_ && !held;
  // Stored before the event is invoked, so handlers run with the state already up to date.
  held_ = held;
  if (released) OnHandleReleased.Invoke();
}

bool SliderEventRelay::IsHeld() const {
  const engine::EventSystem* events = engine::EventSystem::current();
  const engine::GameObject* target = watched_.get();
  if (!events || !target) return false;
  // A lifted finger's data is gone once the event system has seen it end; the mouse's press is cleared.
  for (const engine::Touch& touch : engine::Input::touches())
    if (Holds(events->PointerData(touch.fingerId), target)) return true;
  return Holds(events->PointerData(kMousePointer), target);
}

}  // namespace tovak::game
