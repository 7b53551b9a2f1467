/*
 * Keeps the game's message types in one list, so that describing them and registering them
 * directly cover the same set.
 */
#include "game/games/plinko/plinko_events.h"

#include "game/games/plinko/slot_collected_chip_event.h"

namespace tovak::game {

std::vector<EventTypeInfo> PlinkoMessageTypes() {
  return Bootstrapper::Describe<PlinkoPlayEvent, PlinkoCompletedEvent, PlinkoMachineReadyEvent, SlotCollectedChipEvent>();
}

void RegisterPlinkoEvents() { Bootstrapper::Register(PlinkoMessageTypes()); }

}  // namespace tovak::game
