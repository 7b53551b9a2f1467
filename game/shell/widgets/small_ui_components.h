#pragma once
// Small UI components: a scroll view that ignores the mouse wheel, and a relay that reports when the
// player lets go of a slider. Main thread only.

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/event_data.h"
#include "engine/ui/scroll_rect.h"

namespace tovak::game {

// Dragging scrolls; the wheel does nothing.
class NoWheelScrollRect : public engine::ScrollRect {
 public:
  void OnScroll(engine::PointerEventData& /*eventData*/) override {}
};

// Reports the release of every press on its slider: the end of a drag of the handle, and the end of a
// tap on the track (which moves the handle to the tap without any drag). It sits on the slider's object
// or anywhere below it, the handle included; outside any slider it reports the presses of its own object.
//
// NOTE: the event system gives a slider's press, drag and drag end to the slider's own object, whatever
// part of it the finger is on, so a relay on the handle would hear none of them; the relay therefore
// watches the event system's pointers on that object and reports, after the frame's input, the frame in
// which the last of them lets go.
class SliderEventRelay : public engine::Behaviour {
 public:
  // Invoked once per release. The owning selector subscribes while it is enabled.
  engine::Event<> OnHandleReleased;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  // A pointer of the event system pressed or drags the watched object now.
  bool IsHeld() const;

  engine::Ref<engine::GameObject> watched_;
  bool held_ = false;
};

}  // namespace tovak::game
