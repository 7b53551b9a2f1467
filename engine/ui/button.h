#pragma once
// A tappable element. Members are set by the layout; handlers subscribe to onClick.

#include "engine/core/behaviour.h"
#include "engine/core/event.h"

namespace tovak::engine {

class Button : public Behaviour {
 public:
  Event<> onClick;
  bool interactable = true;

  // Takes input: interactable itself and allowed by every CanvasGroup up the hierarchy.
  bool IsInteractable() const;

  // What a tap does: invokes onClick when the button is interactable, active and enabled; otherwise
  // nothing. Main thread only.
  void Click();
};

}  // namespace tovak::engine
