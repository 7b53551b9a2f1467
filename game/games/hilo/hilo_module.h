#pragma once
// The Hi-Lo game's module (game/foundation/runtime/game_module.h): the Brivet app, the Hi-Lo model under
// "hilo_model" (read and checked by ParseHiloModel), its new-card message, its screen as the main menu
// with the cell games' reward and reclaim popups, the skip offer's ad place and its play tutorial.
// app/game_modules.cpp adds it.

#include "game/foundation/runtime/game_module.h"

namespace tovak::game {

// The module; a new record each call. Any thread.
GameModule HiloModule();

}  // namespace tovak::game
