/*
 * Describes the game to the app as one GameModule value: how its model is read, its bus messages,
 * its menus and its ad places. The menu list starts with the game's own main menu and goes on with
 * the popups shared by the cell games.
 */
#include "game/games/hilo/hilo_module.h"

#include <typeinfo>

#include "game/games/hilo/hilo_menu_layout.h"
#include "game/games/hilo/hilo_models.h"
#include "game/games/shared/cell_game_popups.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {

GameModule HiloModule() {
  std::vector<GameMenuLayout> layouts = {MenuLayoutOf<HiloMainMenu>(MenuType::Main, &BuildHiloMenu)};
  for (GameMenuLayout& popup : CellGamePopupLayouts()) layouts.push_back(std::move(popup));
  // Designated initializers have to follow the order in which GameModule declares its fields.
  return GameModule{
      .kind = "hilo",
      .apps = {TovakApp::Brivet},
      .model = GameModel{HiloModel::kRemoteKey, typeid(HiloModel), &ParseHiloModel},
      .messages = HiloMessageTypes(),
      .menuLayouts = std::move(layouts),
      .adPlaces = {GameAdPlace{kHiloSkipPlaceName, static_cast<int32_t>(kHiloSkipPlace)},
                   GameAdPlace{kCellGameReclaimPlaceName, static_cast<int32_t>(kCellGameReclaimPlace)}},
      .tutorialTypes = {},
      .achievements = {},
  };
}

}  // namespace tovak::game
