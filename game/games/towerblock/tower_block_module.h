#pragma once
// The tower-block game's module (game/foundation/runtime/game_module.h): its two apps, its model under
// "tower_block_model" (refused when it cannot be played) and its game screen as the main menu.
// app/game_modules.cpp adds it.

#include "game/foundation/runtime/game_module.h"
#include "game/games/towerblock/tower_block_model.h"

namespace tovak::game {

// The module; a new record each call. Any thread.
GameModule TowerBlockModule();

}  // namespace tovak::game
