/*
 * Builds the records that tell the app which apps each flight game runs in, how its model is
 * parsed and which menus it lays out. Both records take their model entry from one helper, so a
 * changed key or parser reaches rocket, plane and balloon alike.
 */
#include "game/games/crash/crash_module.h"

#include <typeindex>

#include "game/games/crash/crash_layouts.h"
#include "game/games/shared/flight_models.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {
namespace {

// The parser goes in by address, so building a module parses nothing.
GameModel FlightGameModel() { return GameModel{FlightModel::kRemoteKey, typeid(FlightModel), &ParseFlightModel}; }

}  // namespace

GameModule CrashModule() {
  // Casts the place to its number: galtrip_reclaim_rewarded gives 11.
  auto place = [](std::string_view name, AdPlaces number) { return GameAdPlace{name, static_cast<int32_t>(number)}; };
  // The free flight has a popup but no ad place here, because it shares the main menu's free-play
  // place.
  return GameModule{
      .kind = "crash",
      .apps = {TovakApp::Galtrip, TovakApp::Rastle},
      .model = FlightGameModel(),
      .messages = {},
      .menuLayouts = {MenuLayoutOf<CrashMainMenu>(MenuType::Main, &BuildCrashMainMenu),
                      MenuLayoutOf<CrashFlightInsuranceMenu>(MenuType::GaltripInsurance, &BuildCrashFlightInsuranceMenu),
                      MenuLayoutOf<CrashFreePlayMenu>(MenuType::GaltripFreePlay, &BuildCrashFreePlayMenu),
                      MenuLayoutOf<CrashReclaimMenu>(MenuType::GaltripReclaim, &BuildCrashReclaimMenu)},
      .adPlaces = {place("galtrip_reclaim_rewarded", CrashAdPlaces::galtrip_reclaim_rewarded),
                   place("galtrip_flight_insurance", CrashAdPlaces::galtrip_flight_insurance)},
      .tutorialTypes = {},
      .achievements = {},
  };
}

// Reuses MenuType::Main; the two app lists must stay disjoint, or one app would get two main
// screens.
GameModule BalloonCrashModule() {
  return GameModule{
      .kind = "balloon",
      .apps = {TovakApp::Fyndel},
      .model = FlightGameModel(),
      .messages = {},
      .menuLayouts = {MenuLayoutOf<BalloonCrashMainMenu>(MenuType::Main, &BuildBalloonCrashMainMenu)},
      .adPlaces = {},
      .tutorialTypes = {},
      .achievements = {},
  };
}

}  // namespace tovak::game
