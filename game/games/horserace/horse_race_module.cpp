/*
 * Builds the record that connects the horse race to the app: the configuration key with its model
 * type and parser, and the main menu type with the function that builds its layout.
 */
#include "game/games/horserace/horse_race_module.h"

#include "game/games/horserace/horse_race_models.h"
#include "game/games/horserace/car_race_main_menu_layout.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {

GameModule HorseRaceModule() {
  return GameModule{
      .kind = "horserace",
      .apps = {TovakApp::Istvel, TovakApp::Lunmark},
      .model = GameModel{HorseRaceModel::kRemoteKey, typeid(HorseRaceModel), &ParseHorseRaceModel},
      .messages = {},
      .menuLayouts = {MenuLayoutOf<CarRaceMainMenu>(MenuType::Main, &BuildCarRaceMainMenu)},
      .adPlaces = {},
      .tutorialTypes = {},
      .achievements = {},
  };
}

}  // namespace tovak::game
