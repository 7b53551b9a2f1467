/*
 * Completing only invokes the event and stores nothing, so calling again notifies again.
 */
#include "game/mainmenu/game_machine_bases.h"

namespace tovak::game {

void BaseMiniGameWithState::CompleteGame() { OnGameComplete.Invoke(); }

}  // namespace tovak::game
