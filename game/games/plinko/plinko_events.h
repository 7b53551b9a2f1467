#pragma once
// The Plinko game's own bus messages and their names: a round's chips to drop, the round's end and the
// machine being ready for the next one; the slot's catch is SlotCollectedChipEvent
// (slot_collected_chip_event.h). PlinkoMessageTypes() lists every one of them for the game's module.

#include <cstdint>
#include <string_view>
#include <vector>

#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/event.h"

namespace tovak::game {

namespace PlinkoEventNames {
inline constexpr std::string_view PlinkoPlay = "plinko_play";
inline constexpr std::string_view PlinkoCompleted = "plinko_completed";
inline constexpr std::string_view PlinkoMachineReady = "plinko_mac_ready";
inline constexpr std::string_view SlotCollectedChip = "slot_collected_chip";
}  // namespace PlinkoEventNames

struct PlinkoPlayEvent final : IEvent {
  TOVAK_EVENT(PlinkoPlayEvent, PlinkoEventNames::PlinkoPlay, false)
  PlinkoPlayEvent() = default;
  PlinkoPlayEvent(int32_t chipCount, bool isRecordingPurpose, int64_t bet = 0)
      : ChipCount(chipCount), IsRecordingPurpose(isRecordingPurpose), Bet(bet) {}
  int32_t ChipCount = 0;
  bool IsRecordingPurpose = false;
  int64_t Bet = 0;  // what each of the play's chips pays with when it lands
};

struct PlinkoCompletedEvent final : IEvent {
  TOVAK_EVENT(PlinkoCompletedEvent, PlinkoEventNames::PlinkoCompleted, false)
};

struct PlinkoMachineReadyEvent final : IEvent {
  TOVAK_EVENT(PlinkoMachineReadyEvent, PlinkoEventNames::PlinkoMachineReady, false)
};

// Every message type of the game, described for registering. Any thread.
std::vector<EventTypeInfo> PlinkoMessageTypes();

// Registers them; idempotent. Main thread, before the bus is used for them (the tools and tests that
// build a board without the app's start-up).
void RegisterPlinkoEvents();

}  // namespace tovak::game
