/*
 * Describes the game to the app as one record that joins the configuration key with its parser and
 * the main menu type with the function that builds its screen.
 */
#include "game/games/penaltyshoot/penalty_module.h"

#include <typeinfo>

#include "game/games/penaltyshoot/penalty_events.h"
#include "game/games/penaltyshoot/penalty_models.h"
#include "game/games/penaltyshoot/penalty_menu_layout.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {

GameModule PenaltyShootModule() {
  // Designated initializers must follow the order in which GameModule declares its fields.
  return GameModule{
      .kind = "penaltyshoot",
      .apps = {TovakApp::Elmsby},
      .model = GameModel{PenaltyShootModel::kRemoteKey, typeid(PenaltyShootModel), &ParsePenaltyShootModel},
      .messages = PenaltyMessageTypes(),
      .menuLayouts = {MenuLayoutOf<PenaltyShootMenu>(MenuType::Main, &BuildPenaltyShootMenu)},
      .adPlaces = {},
      .tutorialTypes = {},
      .achievements = {},
  };
}

}  // namespace tovak::game
