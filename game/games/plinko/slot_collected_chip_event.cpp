/*
 * Defines the event's constructor here, where slot.h makes Slot a complete type.
 */
#include "game/games/plinko/slot_collected_chip_event.h"

#include "game/games/plinko/slot.h"

namespace tovak::game {

SlotCollectedChipEvent::SlotCollectedChipEvent(tovak::game::Slot* slot, PlinkoLanding landing) : Slot(slot), Landing(landing) {}

}  // namespace tovak::game
