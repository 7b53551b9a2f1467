/*
 * Passes both tutorial message types to the event bootstrapper in a single call.
 */
#include "game/tutorial/tutorial_events.h"

#include "game/foundation/events/bootstrapper.h"

namespace tovak::game {

void RegisterTutorialEvents() { Bootstrapper::Register<TutorialStartedEvent, TutorialCompletedEvent>(); }

}  // namespace tovak::game
