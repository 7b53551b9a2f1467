/*
 * Lists the penalty game's two message types in one place, for describing and registering alike.
 */
#include "game/games/penaltyshoot/penalty_events.h"

namespace tovak::game {

std::vector<EventTypeInfo> PenaltyMessageTypes() {
  return Bootstrapper::Describe<PenaltyShootRequestEvent, PenaltyShootCompleteEvent>();
}

void RegisterPenaltyEvents() { Bootstrapper::Register(PenaltyMessageTypes()); }

}  // namespace tovak::game
