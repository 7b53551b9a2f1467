#pragma once
// The bus messages owned by the platform services. Every type is registered by RegisterServicesEvents().

#include "game/services/ads/ad_events.h"
#include "game/services/iap/purchase_completed_event.h"

namespace tovak::game {

// Registers the services' message types with the bus's start-up registry. Idempotent; main thread,
// before the bus is first used.
void RegisterServicesEvents();

}  // namespace tovak::game
