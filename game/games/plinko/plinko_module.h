#pragma once
// The Plinko game's module (game/foundation/runtime/game_module.h): the five Plinko apps, the Plinko
// model under "plinko_model_v3", the game's messages, its game screen as the main menu, its ad places
// and its tutorial type. app/game_modules.cpp adds it.

#include "game/account/tutorial_type.h"
#include "game/foundation/runtime/game_module.h"
#include "game/services/ads/ad_types.h"

namespace tovak::game {

// The ad places of the board and its features (the numbers are stored and travel as game::AdPlaces).
namespace PlinkoAdPlaces {
inline constexpr AdPlaces slot_rewarded = static_cast<AdPlaces>(10);
inline constexpr AdPlaces shield = static_cast<AdPlaces>(19);
inline constexpr AdPlaces free_balls_rewarded = static_cast<AdPlaces>(20);
inline constexpr AdPlaces multiply_gates_rewarded = static_cast<AdPlaces>(23);
inline constexpr AdPlaces jackpot_rewarded = static_cast<AdPlaces>(25);
inline constexpr AdPlaces hyper_drive_rewarded = static_cast<AdPlaces>(26);
}  // namespace PlinkoAdPlaces

// The tutorial of the basket slot that pays a video.
inline constexpr TutorialType kBasketWithAdsTutorial = static_cast<TutorialType>(10);

// The module; a new record each call. Any thread.
GameModule PlinkoModule();

}  // namespace tovak::game
