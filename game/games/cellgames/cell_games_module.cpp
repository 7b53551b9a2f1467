#include "game/games/cellgames/cell_games_module.h"

#include <utility>

#include "game/games/cellgames/cell_game_models.h"
#include "game/shell/startup/placeholder_menus.h"

namespace tovak::game {
namespace {

template <class TModel>
GameModule CellGameModule(std::string_view kind, std::vector<TovakApp> apps) {
  return GameModule{
      .kind = kind,
      .apps = std::move(apps),
      .model = GameModel{TModel::kRemoteKey, typeid(TModel), &ParseValidated<TModel>},
      .messages = {},
      .menuLayouts = {PlaceholderMainMenuLayout()},
      .adPlaces = {GameAdPlace{"mine_reclaim_rewarded", static_cast<int32_t>(CellGameAdPlaces::mine_reclaim_rewarded)}},
      .tutorialTypes = {},
      .achievements = {},
  };
}

}  // namespace

GameModule MinesModule() { return CellGameModule<MineModel>("mines", {TovakApp::Quenby, TovakApp::Ulvane}); }
GameModule ThimblesModule() { return CellGameModule<ThimbleModel>("thimbles", {TovakApp::Drellin}); }
GameModule ClassicTowerModule() { return CellGameModule<ClassicTowerModel>("classictower", {TovakApp::Varrick}); }

std::vector<GameModule> CellGameModules() {
  std::vector<GameModule> modules;
  modules.push_back(MinesModule());
  modules.push_back(ThimblesModule());
  modules.push_back(ClassicTowerModule());
  return modules;
}

}  // namespace tovak::game
