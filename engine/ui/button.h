#pragma once
// A tappable control: a click (a press and release over it with no drag taking over) invokes onClick when
// the button takes input. Members are set by the layout; handlers subscribe to onClick.

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace tovak::engine {

class Button : public Selectable, public IPointerClickHandler {
 public:
  Event<> onClick;

  // What a tap does: invokes onClick when the button is interactable, active and enabled; otherwise
  // nothing. Main thread only.
  void Click();

  void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace tovak::engine
