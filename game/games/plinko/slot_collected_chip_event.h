#pragma once
// SlotCollectedChipEvent: a slot of the Plinko board took a chip. Subscribers read the slot's multiplier,
// colour and effect when they are called; the slot is a weak handle, null once the slot is gone.
// RegisterPlinkoEvents() registers the game's message types; the app calls it before the first scene.

#include "engine/core/object.h"
#include "game/foundation/events/event.h"
#include "game/foundation/events/event_names.h"

namespace tovak::game {

class Slot;

struct SlotCollectedChipEvent final : IEvent {
  TOVAK_EVENT(SlotCollectedChipEvent, EventNames::SlotCollectedChip, false)
  explicit SlotCollectedChipEvent(tovak::game::Slot* slot);
  engine::Ref<tovak::game::Slot> Slot;
};

// Registers the Plinko game's message types; idempotent. Main thread, before the bus is used for them.
void RegisterPlinkoEvents();

}  // namespace tovak::game
