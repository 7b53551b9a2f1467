/*
 * Describes the Twist game to the foundation as one record that joins its model reader, messages,
 * screens, ad places and tutorials. The record is built afresh on each call and no state is kept
 * here.
 */
#include "game/games/twist/twist_module.h"

#include <typeinfo>

#include "game/games/twist/twist_events.h"
#include "game/games/twist/twist_models.h"
#include "game/games/shared/hyper_drive_offer.h"
#include "game/games/twist/twist_menu_layout.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {

// Designated initializers must follow the declaration order of GameModule's fields. The model
// entry names the plain TwistModel type, although its reader returns a shared pointer inside the
// std::any.
GameModule TwistModule() {
  return GameModule{
      .kind = "twist",
      .apps = {TovakApp::Sorvik},
      .model = GameModel{TwistModel::kRemoteKey, typeid(TwistModel), &ParseTwistModel},
      .messages = TwistMessageTypes(),
      .menuLayouts = {MenuLayoutOf<TwistMenu>(MenuType::Main, &BuildTwistMenu),
                      TimedOfferLayout<HyperDriveMenu>(MenuType::HyperDrive, kTwistHyperDriveRewarded, "HYPER DRIVE")},
      .adPlaces = {{"twist_rewind_rewarded", 21}, {"hyper_drive_rewarded", 26}},
      .tutorialTypes = {{"EarthTwistElement", 3},
                        {"SaturnTwistElement", 4},
                        {"MarsTwistElement", 5},
                        {"RocketTwistElement", 6},
                        {"BlackHoleTwistElement", 7}},
      .achievements = {},
  };
}

}  // namespace tovak::game
