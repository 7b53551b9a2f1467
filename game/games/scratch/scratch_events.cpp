/*
 * Describes the scratch game's own message types in one list and registers that same list on
 * request.
 */
#include "game/games/scratch/scratch_events.h"

namespace tovak::game {

std::vector<EventTypeInfo> ScratchMessageTypes() {
  return Bootstrapper::Describe<ScratchCardCompletedEvent, ScratchSegmentChangeEvent>();
}

void RegisterScratchEvents() { Bootstrapper::Register(ScratchMessageTypes()); }

}  // namespace tovak::game
