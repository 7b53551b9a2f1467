/*
 * Fills the game module registry from a hand-kept list of calls. Eleven modules come one by one
 * from their own functions, and the cell games arrive as a group that is added in a loop.
 */
#include "app/game_modules.h"

#include "game/foundation/runtime/game_module_registry.h"
#include "game/games/cellgames/cell_games_module.h"
#include "game/games/chickenroad/chicken_road_module.h"
#include "game/games/crash/crash_module.h"
#include "game/games/hilo/hilo_module.h"
#include "game/games/horserace/horse_race_module.h"
#include "game/games/limbo/limbo_module.h"
#include "game/games/penaltyshoot/penalty_module.h"
#include "game/games/plinko/plinko_module.h"
#include "game/games/scratch/scratch_module.h"
#include "game/games/towerblock/tower_block_module.h"
#include "game/games/twist/twist_module.h"

namespace tovak::app {

void AddGameModules() {
  // One line per game kind with a folder of its own.
  game::GameModuleRegistry::Add(game::PlinkoModule());
  game::GameModuleRegistry::Add(game::ChickenRoadModule());
  game::GameModuleRegistry::Add(game::HorseRaceModule());
  game::GameModuleRegistry::Add(game::CrashModule());
  // A second module beside the crash one: both kinds read the flight model, but each has its own
  // main menu.
  game::GameModuleRegistry::Add(game::BalloonCrashModule());
  // Each module is moved into the registry, so an element of the group must not be read after its
  // Add.
  for (game::GameModule& module : game::CellGameModules()) game::GameModuleRegistry::Add(std::move(module));
  game::GameModuleRegistry::Add(game::ScratchModule());
  game::GameModuleRegistry::Add(game::LimboModule());
  game::GameModuleRegistry::Add(game::HiloModule());
  game::GameModuleRegistry::Add(game::TowerBlockModule());
  game::GameModuleRegistry::Add(game::PenaltyShootModule());
  game::GameModuleRegistry::Add(game::TwistModule());
}

}  // namespace tovak::app
