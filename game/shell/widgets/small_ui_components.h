#pragma once
// Small UI components: a scroll view that ignores the mouse wheel, and a relay that reports the end of a
// drag on a slider's handle. Main thread only.

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/ui/event_data.h"
#include "engine/ui/scroll_rect.h"

namespace tovak::game {

// Dragging scrolls; the wheel does nothing.
class NoWheelScrollRect : public engine::ScrollRect {
 public:
  void OnScroll(engine::PointerEventData& /*eventData*/) override {}
};

class SliderEventRelay : public engine::Behaviour, public engine::IEndDragHandler {
 public:
  // Invoked when a drag on this object ends. The owning selector subscribes while it is enabled.
  engine::Event<> OnHandleReleased;

  void OnEndDrag(engine::PointerEventData& /*eventData*/) override { OnHandleReleased.Invoke(); }
};

}  // namespace tovak::game
