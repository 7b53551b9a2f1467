#include "game/games/towerblock/tower_block_module.h"

#include "game/shell/startup/placeholder_menus.h"

namespace tovak::game {

GameModule TowerBlockModule() {
  return GameModule{
      .kind = "towerblock",
      .apps = {TovakApp::Yorvel, TovakApp::Abrell},
      .model = GameModel{TowerBlockModel::kRemoteKey, typeid(TowerBlockModel), &ParseTowerBlockModel},
      .messages = {},
      .menuLayouts = {PlaceholderMainMenuLayout()},
      .adPlaces = {},
      .tutorialTypes = {},
      .achievements = {},
  };
}

}  // namespace tovak::game
