#pragma once
// The scratch-card game's module (game/foundation/runtime/game_module.h): the Hesperon app, the scratch
// model under "scratch_model" (read and checked by ParseScratchModel), the game's messages, its screen
// as the main menu and its play tutorial. app/game_modules.cpp adds it.

#include "game/foundation/runtime/game_module.h"

namespace tovak::game {

// The module; a new record each call. Any thread.
GameModule ScratchModule();

}  // namespace tovak::game
