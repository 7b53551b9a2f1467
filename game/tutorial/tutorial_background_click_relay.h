#pragma once
// TutorialBackgroundClickRelay: sits on the tutorial overlay's dim background and turns every click on
// it into Clicked. The tutorial service listens first (it advances the dialogue and restarts the click
// assist's wait); steps that wait for a tap anywhere listen after it. Main thread only.

#include "engine/core/event.h"
#include "engine/ui/event_data.h"
#include "game/foundation/runtime/tovak_behaviour.h"

namespace tovak::game {

class TutorialBackgroundClickRelay : public TovakBehaviour, public engine::IPointerClickHandler {
 public:
  engine::Event<> Clicked;

  void OnPointerClick(engine::PointerEventData& eventData) override;
};

}  // namespace tovak::game
