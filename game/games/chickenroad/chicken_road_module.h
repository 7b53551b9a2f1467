#pragma once
// The road-crossing game's module (game/foundation/runtime/game_module.h): its six apps, its model frame
// under "chicken_road_model_v2", its messages, its ad places, its tutorial type and its achievement
// agents. The game screen is not built yet: the main menu is the shell's placeholder. app/game_modules.cpp
// adds it.

#include "game/account/tutorial_type.h"
#include "game/foundation/runtime/game_module.h"
#include "game/games/chickenroad/chicken_road_model.h"
#include "game/services/ads/ad_types.h"

namespace tovak::game {

// The game's ad places (the numbers are stored and travel as game::AdPlaces).
namespace ChickenRoadAdPlaces {
inline constexpr AdPlaces chicken_road_respawn = static_cast<AdPlaces>(9);
inline constexpr AdPlaces chicken_road_golden_hay = static_cast<AdPlaces>(22);
}  // namespace ChickenRoadAdPlaces

inline constexpr TutorialType kChickenRoadIronHayTutorial = static_cast<TutorialType>(9);

// The module; a new record each call. Any thread.
GameModule ChickenRoadModule();

}  // namespace tovak::game
