/*
 * Puts the leaderboard rank and lucky-chest messages into the bus's start-up registry.
 */
#include "game/identity/identity_events.h"

#include "game/foundation/events/bootstrapper.h"

namespace tovak::game {

void RegisterIdentityEvents() { Bootstrapper::Register<LeaderboardRankChangedEvent, LuckyChestEvent>(); }

}  // namespace tovak::game
