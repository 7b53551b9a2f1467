/*
 * Builds the record that plugs the tower-block game into the two apps: the key, type and parser of
 * its model, and the menus it brings.
 */
#include "game/games/towerblock/tower_block_module.h"

#include "game/games/shared/cell_game_popups.h"
#include "game/games/towerblock/tower_block_layout.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {

namespace {
// The game screen, and the cell games' reward-collect popup that shows the tower's multiplier.
std::vector<GameMenuLayout> MenuLayouts() {
  std::vector<GameMenuLayout> layouts{MenuLayoutOf<TowerBlockMainMenu>(MenuType::Main, &BuildTowerBlockMainMenu)};
  // The shared list is filtered so that this module adds its reward-collect popup alone; a layout
  // of another type in it is left out here.
  for (const GameMenuLayout& layout : CellGamePopupLayouts())
    if (layout.type == MenuType::RewardCollect) layouts.push_back(layout);
  return layouts;
}
}  // namespace

GameModule TowerBlockModule() {
  return GameModule{
      .kind = "towerblock",
      .apps = {TovakApp::Yorvel, TovakApp::Abrell},
      .model = GameModel{TowerBlockModel::kRemoteKey, typeid(TowerBlockModel), &ParseTowerBlockModel},
      .messages = {},
      .menuLayouts = MenuLayouts(),
      .adPlaces = {},
      .tutorialTypes = {},
      .achievements = {},
  };
}

}  // namespace tovak::game
