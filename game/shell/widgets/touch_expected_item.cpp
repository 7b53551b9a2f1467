/*
 * Watches for presses and reports those that land on none of the expected objects. Each frame
 * Update takes at most one press position, casts it through the event system and compares all
 * hits, not just the topmost, with the list. An expected object covered by another therefore still
 * counts as hit.
 */
#include "game/shell/widgets/touch_expected_item.h"

#include <algorithm>
#include <utility>

#include "engine/input/input.h"
#include "engine/ui/event_data.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace tovak::game {

void TouchExpectedItem::SetExpected(const std::vector<engine::Component*>& targets) {
  touchExpectedObjects.clear();
  for (engine::Component* target : targets)
    if (target) touchExpectedObjects.emplace_back(target->gameObject());
}

// Null targets are skipped, so a list holding nothing else also leaves the guard off.
void TouchExpectedItem::SetExpected(const std::vector<engine::GameObject*>& targets) {
  touchExpectedObjects.clear();
  for (engine::GameObject* target : targets)
    if (target) touchExpectedObjects.emplace_back(target);
}

// The old subscription is given up before the event is cleared and the new one stored. Clearing
// also removes listeners that other code added.
void TouchExpectedItem::SetUnexpectedCallback(std::function<void()> callback) {
  callback_ = engine::Subscription();
  unexpectedTouchEvent.Clear();
  if (callback) callback_ = unexpectedTouchEvent.Subscribe(std::move(callback));
}

// Looks only at components on the object itself, so a frame whose picture is on a child is
// dropped. If nothing remains, the guard is off.
void TouchExpectedItem::ExtractNonGraphicObjects() {
  std::erase_if(touchExpectedObjects, [](const engine::Ref<engine::GameObject>& object) {
    return !object || !object->GetComponent<engine::Graphic>();
  });
}

namespace {

// The primary button, or (when touches do not drive it) the first touch that began this frame.
bool PressedThisFrame(engine::Vector2& position) {
  if (engine::Input::GetMouseButtonDown(0)) {
    const engine::Vector3 mouse = engine::Input::mousePosition();
    position = {mouse.x, mouse.y};
    return true;
  }
  for (const engine::Touch& touch : engine::Input::touches()) {
    if (touch.phase == engine::TouchPhase::Began) {
      position = touch.position;
      return true;
    }
  }
  return false;
}

}  // namespace

void TouchExpectedItem::Update() {
  if (touchExpectedObjects.empty()) return;
  engine::Vector2 pressedAt;
  if (!PressedThisFrame(pressedAt)) return;
  engine::EventSystem* eventSystem = engine::EventSystem::current();
  if (!eventSystem) return;
  engine::PointerEventData pointer;
  pointer.position = pressedAt;
  std::vector<engine::RaycastResult> hits;
  eventSystem->RaycastAll(pointer, hits);
  const bool expected = std::any_of(hits.begin(), hits.end(), [this](const engine::RaycastResult& hit) {
    return std::any_of(touchExpectedObjects.begin(), touchExpectedObjects.end(),
                       [&](const engine::Ref<engine::GameObject>& object) {
                         return object && object.get() == hit.gameObject.get();
                       });
  });
  // A press that hits nothing at all ends up here too, as any_of over an empty list is false.
  if (!expected) unexpectedTouchEvent.Invoke();
}

}  // namespace tovak::game
