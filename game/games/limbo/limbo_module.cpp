/*
 * Describes the game as one record: its kind, its app, the key, type and reader of its remote
 * model, and the builder of its main menu; the remaining lists are empty.
 */
#include "game/games/limbo/limbo_module.h"

#include <typeinfo>

#include "game/games/limbo/limbo_menu_layout.h"
#include "game/games/limbo/limbo_models.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {

GameModule LimboModule() {
  // The type given is LimboModel itself, while the std::any from ParseLimboModel holds a shared
  // pointer to a const one.
  return GameModule{
      .kind = "limbo",
      .apps = {TovakApp::Caddow},
      .model = GameModel{LimboModel::kRemoteKey, typeid(LimboModel), &ParseLimboModel},
      .messages = {},
      .menuLayouts = {MenuLayoutOf<LimboMenu>(MenuType::Main, &BuildLimboMenu)},
      .adPlaces = {},
      .tutorialTypes = {},
      .achievements = {},
  };
}

}  // namespace tovak::game
