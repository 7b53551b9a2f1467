/*
 * Builds the module records of the three cell games from one template, so that they differ only in
 * kind, apps, model type and menu builder. CellGameModules gathers them in a fixed order.
 */
#include "game/games/cellgames/cell_games_module.h"

#include <utility>

#include "game/games/cellgames/cell_game_models.h"
#include "game/games/cellgames/cell_game_layouts.h"
#include "game/games/shared/cell_game_popups.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {
namespace {

// TModel supplies the remote key, the type and the validating parser, so these cannot come from
// different models. TMenu must match what the build function returns.
template <class TModel, class TMenu>
GameModule CellGameModule(std::string_view kind, std::vector<TovakApp> apps, TMenu* (*build)(engine::GameObject*)) {
  // The game screen goes in first as the Main menu, followed by the popups that the cell games
  // share.
  std::vector<GameMenuLayout> layouts = {MenuLayoutOf<TMenu>(MenuType::Main, build)};
  for (GameMenuLayout& popup : CellGamePopupLayouts()) layouts.push_back(std::move(popup));
  return GameModule{
      .kind = kind,
      .apps = std::move(apps),
      .model = GameModel{TModel::kRemoteKey, typeid(TModel), &ParseValidated<TModel>},
      .messages = {},
      .menuLayouts = std::move(layouts),
      .adPlaces = {GameAdPlace{kCellGameReclaimPlaceName, static_cast<int32_t>(kCellGameReclaimPlace)}},
      .tutorialTypes = {},
      .achievements = {},
  };
}

}  // namespace

GameModule MinesModule() { return CellGameModule<MineModel>("mines", {TovakApp::Quenby, TovakApp::Ulvane}, &BuildMineMenu); }
GameModule ThimblesModule() { return CellGameModule<ThimbleModel>("thimbles", {TovakApp::Drellin}, &BuildThimbleMenu); }
GameModule ClassicTowerModule() {
  return CellGameModule<ClassicTowerModel>("classictower", {TovakApp::Varrick}, &BuildClassicTowerMenu);
}

// Each call builds the records anew, so a caller may change or move from its own list.
std::vector<GameModule> CellGameModules() {
  std::vector<GameModule> modules;
  modules.push_back(MinesModule());
  modules.push_back(ThimblesModule());
  modules.push_back(ClassicTowerModule());
  return modules;
}

}  // namespace tovak::game
