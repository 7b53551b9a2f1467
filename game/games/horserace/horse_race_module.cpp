#include "game/games/horserace/horse_race_module.h"

#include "game/games/horserace/horse_race_models.h"
#include "game/shell/startup/placeholder_menus.h"

namespace tovak::game {

GameModule HorseRaceModule() {
  return GameModule{
      .kind = "horserace",
      .apps = {TovakApp::Istvel, TovakApp::Lunmark},
      .model = GameModel{HorseRaceModel::kRemoteKey, typeid(HorseRaceModel), &ParseHorseRaceModel},
      .messages = {},
      .menuLayouts = {PlaceholderMainMenuLayout()},
      .adPlaces = {},
      .tutorialTypes = {},
      .achievements = {},
  };
}

}  // namespace tovak::game
