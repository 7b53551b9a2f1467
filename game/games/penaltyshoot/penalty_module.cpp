#include "game/games/penaltyshoot/penalty_module.h"

#include <typeinfo>

#include "game/games/penaltyshoot/penalty_events.h"
#include "game/games/penaltyshoot/penalty_models.h"
#include "game/shell/startup/placeholder_menus.h"

namespace tovak::game {

GameModule PenaltyShootModule() {
  return GameModule{
      .kind = "penaltyshoot",
      .apps = {TovakApp::Elmsby},
      .model = GameModel{PenaltyShootModel::kRemoteKey, typeid(PenaltyShootModel), &ParsePenaltyShootModel},
      .messages = PenaltyMessageTypes(),
      .menuLayouts = {PlaceholderMainMenuLayout()},
      .adPlaces = {},
      .tutorialTypes = {},
      .achievements = {},
  };
}

}  // namespace tovak::game
