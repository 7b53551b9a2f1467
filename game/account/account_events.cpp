/*
 * Enters the account's and the inventory's message types into the bus's start-up registry with one
 * call.
 */
#include "game/account/account_events.h"

#include "game/account/inventory_events.h"
#include "game/foundation/events/bootstrapper.h"

namespace tovak::game {

void RegisterAccountEvents() {
  Bootstrapper::Register<MineSegmentChangeEvent, EndlessChainItemClaimEvent, GemPurchasedEvent, InventoryUpdateEvent>();
}

}  // namespace tovak::game
