#pragma once
// The tutorial service's bus messages: TutorialStartedEvent after a tutorial started, and
// TutorialCompletedEvent when a tutorial's last step has ended or it was stopped as completed (the
// service records the completion on it; game menus react to the end of their tutorials). Registered by
// RegisterTutorialEvents().

#include "engine/core/object.h"
#include "game/foundation/events/event.h"
#include "game/foundation/events/event_names.h"

namespace tovak::game {

class BaseTutorial;

struct TutorialStartedEvent final : IEvent {
  TOVAK_EVENT(TutorialStartedEvent, EventNames::TutorialStarted, false)
  TutorialStartedEvent() = default;
  explicit TutorialStartedEvent(engine::Ref<BaseTutorial> tutorial) : Tutorial(std::move(tutorial)) {}
  engine::Ref<BaseTutorial> Tutorial;  // a weak handle: null once the tutorial's component is gone
};

class BaseTutorialEvent : public IEvent {
 public:
  BaseTutorialEvent() = default;
  explicit BaseTutorialEvent(engine::Ref<BaseTutorial> tutorial) : Tutorial(std::move(tutorial)) {}
  engine::Ref<BaseTutorial> Tutorial;
};

class TutorialCompletedEvent final : public BaseTutorialEvent {
 public:
  TOVAK_EVENT(TutorialCompletedEvent, EventNames::TutorialCompleted, true)
  using BaseTutorialEvent::BaseTutorialEvent;
};

// Registers the messages above with the bus; idempotent. The app's boot and the tests call it.
void RegisterTutorialEvents();

}  // namespace tovak::game
