#pragma once
// SlotCollectedChipEvent: a slot of the Plinko board took a chip. The landing is a self-contained value
// (which slot, what it paid as its multiplier then, its win look, the chip's own bet, where it sits), so
// a subscriber pays from the message alone, whatever the slot shows by the time it reads it. The slot
// itself is also given as a weak handle, null once the slot is gone.

#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/foundation/events/event.h"
#include "game/games/plinko/plinko_events.h"
#include "game/shell/animations/effect_type.h"

namespace tovak::game {

class Slot;

struct PlinkoLanding {
  int32_t SlotIndex = -1;    // 0 = leftmost
  float Multiplier = 0;      // the slot's payout multiplier at the landing (shield and jackpot included)
  EffectType Effect = EffectType::None;
  int64_t Bet = 0;           // the bet of the chip's own round
  engine::Color Color = engine::Color::white();  // the slot's colour, for the win text
  engine::Vector2 Position;  // the slot's world position, for the win text
};

struct SlotCollectedChipEvent final : IEvent {
  TOVAK_EVENT(SlotCollectedChipEvent, PlinkoEventNames::SlotCollectedChip, false)
  SlotCollectedChipEvent(tovak::game::Slot* slot, PlinkoLanding landing);
  engine::Ref<tovak::game::Slot> Slot;
  PlinkoLanding Landing;
};

}  // namespace tovak::game
