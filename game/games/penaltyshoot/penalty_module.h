#pragma once
// The penalty shoot-out's module (game/foundation/runtime/game_module.h): the Elmsby app, the penalty
// model under "penalty_shoot_model" (read and checked by ParsePenaltyShootModel), the game's messages and
// its screen as the main menu. app/game_modules.cpp adds it.

#include "game/foundation/runtime/game_module.h"

namespace tovak::game {

// The module; a new record each call. Any thread.
GameModule PenaltyShootModule();

}  // namespace tovak::game
