/*
 * Assembles the record through which the game shell learns about this game. The record ties the
 * model's key and type to its parser, and the menu types to the functions that build their
 * layouts. Messages and achievement agents come from their own list functions, so a new one is
 * added there and not here.
 */
#include "game/games/chickenroad/chicken_road_module.h"

#include "game/games/chickenroad/road_crossing_achievement_agents.h"
#include "game/games/chickenroad/road_crossing_events.h"
#include "game/shell/config/machine_model_registry.h"
#include "game/games/chickenroad/chicken_road_layout.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {

GameModule ChickenRoadModule() {
  // GameAdPlace takes a plain integer, so the scoped constants are cast here; each name string
  // repeats its constant's identifier.
  auto place = [](std::string_view name, AdPlaces number) { return GameAdPlace{name, static_cast<int32_t>(number)}; };
  return GameModule{
      .kind = "chickenroad",
      .apps = {TovakApp::Jorrin, TovakApp::Mossard, TovakApp::Nerrow, TovakApp::Pellwyn, TovakApp::Tamberly, TovakApp::Zanthe},
      .model = GameModel{ChickenRoadModel::kRemoteKey, typeid(ChickenRoadModel), &ParseChickenRoadModel},
      .messages = RoadCrossingMessageTypes(),
      .menuLayouts = {MenuLayoutOf<ChickenRoadMainMenu>(MenuType::Main, &BuildChickenRoadMainMenu),
                      MenuLayoutOf<ChickenRoadCharacterSelectionMenu>(MenuType::CharacterSelection, &BuildCharacterSelectionMenu)},
      .adPlaces = {place("chicken_road_respawn", ChickenRoadAdPlaces::chicken_road_respawn),
                   place("chicken_road_golden_hay", ChickenRoadAdPlaces::chicken_road_golden_hay)},
      .tutorialTypes = {{"ChickenRoadIronHay", static_cast<int32_t>(kChickenRoadIronHayTutorial)}},
      .achievements = RoadCrossingAchievementAgents(),
  };
}

}  // namespace tovak::game
