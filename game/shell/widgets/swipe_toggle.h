#pragma once
// SwipeToggle: an on/off switch that flips on a tap or a horizontal swipe: a swipe of at least
// minSwipeDistance screen pixels to the right turns it on, to the left off. It stores nothing itself; its
// owner listens to onValueChanged. Main thread only.

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/event_data.h"

namespace tovak::game {

class SwipeToggle : public engine::Behaviour,
                    public engine::IPointerClickHandler,
                    public engine::IBeginDragHandler,
                    public engine::IDragHandler,
                    public engine::IEndDragHandler {
 public:
  // ---- layout data
  engine::Ref<engine::GameObject> onObject;   // shown while on (optional)
  engine::Ref<engine::GameObject> offObject;  // shown while off (optional)
  bool isOn = true;
  float minSwipeDistance = 40;

  // The new state after each change made with an event.
  engine::Event<bool> onValueChanged;

  bool SilentValue() const { return isOn; }
  // Sets the state without raising onValueChanged.
  void SetSilentValue(bool value) { SetState(value, false); }

  // A value equal to the state changes nothing; otherwise stores it, updates the look and, with
  // invokeEvent, raises onValueChanged.
  void SetState(bool value, bool invokeEvent);
  void Toggle() { SetState(!isOn, true); }

  void OnPointerClick(engine::PointerEventData& eventData) override;
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

 protected:
  void Awake() override;

 private:
  void UpdateVisuals();

  engine::Vector2 drag_start_;
};

}  // namespace tovak::game
