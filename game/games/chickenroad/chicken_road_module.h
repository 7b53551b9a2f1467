#pragma once
// The road-crossing game's module (game/foundation/runtime/game_module.h): its six apps, its model under
// "chicken_road_model_v2" (refused when it cannot be played), its messages, its game screen as the main
// menu, its ad places, its tutorial type and its achievement agents. app/game_modules.cpp adds it.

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
