#pragma once
// The Twist game's module (game/foundation/runtime/game_module.h): the Sorvik app, the Twist model under
// "twist_model" (read and checked by ParseTwistModel), its screen as the main menu, the rewind's ad
// place and the game's tutorials. app/game_modules.cpp adds it.

#include "game/foundation/runtime/game_module.h"

namespace tovak::game {

// The module; a new record each call. Any thread.
GameModule TwistModule();

}  // namespace tovak::game
