#pragma once
// SlotCollectedChipEvent: a slot of the Plinko board took a chip. Subscribers read the slot's multiplier,
// colour and effect when they are called; the slot is a weak handle, null once the slot is gone.

#include "engine/core/object.h"
#include "game/foundation/events/event.h"
#include "game/games/plinko/plinko_events.h"

namespace tovak::game {

class Slot;

struct SlotCollectedChipEvent final : IEvent {
  TOVAK_EVENT(SlotCollectedChipEvent, PlinkoEventNames::SlotCollectedChip, false)
  explicit SlotCollectedChipEvent(tovak::game::Slot* slot);
  engine::Ref<tovak::game::Slot> Slot;
};

}  // namespace tovak::game
