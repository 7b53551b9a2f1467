#pragma once
// The cell games' modules (game/foundation/runtime/game_module.h): Mines (Quenby, Ulvane) under
// "mine_model_v2", Thimbles (Drellin) under "thimble_model" and Classic Tower (Varrick) under
// "classic_tower_model", each with its game screen as the main menu and the loss-reclaim video's ad
// place. A model that cannot be played is refused when it loads (cell_game_models.h). app/game_modules.cpp
// adds them.

#include <vector>

#include "game/foundation/runtime/game_module.h"

namespace tovak::game {

// The modules, one per kind; new records each call. Any thread.
GameModule MinesModule();
GameModule ThimblesModule();
GameModule ClassicTowerModule();
std::vector<GameModule> CellGameModules();

}  // namespace tovak::game
