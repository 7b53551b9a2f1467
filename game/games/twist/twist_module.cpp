#include "game/games/twist/twist_module.h"

#include <typeinfo>

#include "game/games/twist/twist_events.h"
#include "game/games/twist/twist_models.h"
#include "game/shell/startup/placeholder_menus.h"

namespace tovak::game {

GameModule TwistModule() {
  return GameModule{
      .kind = "twist",
      .apps = {TovakApp::Sorvik},
      .model = GameModel{TwistModel::kRemoteKey, typeid(TwistModel), &ParseTwistModel},
      .messages = TwistMessageTypes(),
      .menuLayouts = {PlaceholderMainMenuLayout()},
      .adPlaces = {{"twist_rewind_rewarded", 21}},
      .tutorialTypes = {{"EarthTwistElement", 3},
                        {"SaturnTwistElement", 4},
                        {"MarsTwistElement", 5},
                        {"RocketTwistElement", 6},
                        {"BlackHoleTwistElement", 7}},
      .achievements = {},
  };
}

}  // namespace tovak::game
