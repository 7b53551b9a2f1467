#include "game/services/services_events.h"

#include "game/foundation/events/bootstrapper.h"

namespace tovak::game {

// The one list of the services' message types.
void RegisterServicesEvents() { Bootstrapper::Register<PurchaseCompletedEvent, RewardedVideoCompleteEvent>(); }

}  // namespace tovak::game
