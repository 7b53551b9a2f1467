#pragma once
// OneShotClickCatcher: hears the first click on its object, calls its callback once and removes itself.
// A click step adds it to a target without an interactable button; it hears clicks only where the target
// takes pointer input (a graphic that is a raycast target, under a raycaster). Main thread only.

#include <functional>

#include "engine/ui/event_data.h"
#include "game/foundation/runtime/tovak_behaviour.h"

namespace tovak::game {

class OneShotClickCatcher : public TovakBehaviour, public engine::IPointerClickHandler {
 public:
  void Init(std::function<void()> cb) { callback_ = std::move(cb); }
  bool Fired() const { return fired_; }

  void OnPointerClick(engine::PointerEventData& eventData) override;

 protected:
  void OnDisable() override { callback_ = nullptr; }

 private:
  std::function<void()> callback_;
  bool fired_ = false;
};

}  // namespace tovak::game
