/*
 * Assembles the record that describes the scratch-card game to the app: its model parser, message
 * types and main-menu builder, handed over as functions and values.
 */
#include "game/games/scratch/scratch_module.h"

#include <typeinfo>

#include "game/games/scratch/scratch_events.h"
#include "game/games/scratch/scratch_menu_layout.h"
#include "game/games/scratch/scratch_models.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {

GameModule ScratchModule() {
  // Designated initializers must follow the order in which GameModule declares its fields.
  return GameModule{
      .kind = "scratch",
      .apps = {TovakApp::Hesperon},
      .model = GameModel{ScratchModel::kRemoteKey, typeid(ScratchModel), &ParseScratchModel},
      .messages = ScratchMessageTypes(),
      .menuLayouts = {MenuLayoutOf<ScratchMenu>(MenuType::Main, &BuildScratchMenu)},
      .adPlaces = {},
      .tutorialTypes = {},
      .achievements = {},
  };
}

}  // namespace tovak::game
