#pragma once
// The Limbo game's module (game/foundation/runtime/game_module.h): the Caddow app, the Limbo model under
// "limbo_model" (read and checked by ParseLimboModel) and its screen as the main menu. app/game_modules.cpp
// adds it.

#include "game/foundation/runtime/game_module.h"

namespace tovak::game {

// The module; a new record each call. Any thread.
GameModule LimboModule();

}  // namespace tovak::game
