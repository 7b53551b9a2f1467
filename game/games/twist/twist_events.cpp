/*
 * Describes the game's message types in one list and registers exactly that list.
 */
#include "game/games/twist/twist_events.h"

namespace tovak::game {

std::vector<EventTypeInfo> TwistMessageTypes() { return Bootstrapper::Describe<TwistMachineCompletedEvent>(); }

void RegisterTwistEvents() { Bootstrapper::Register(TwistMessageTypes()); }

}  // namespace tovak::game
