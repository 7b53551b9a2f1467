#pragma once
// The crash games' modules (game/foundation/runtime/game_module.h): the rocket and plane apps (Galtrip,
// Rastle) and the balloon app (Fyndel), each with the flight model under "flight_model_v3" read by the
// model's own reader (which refuses an unplayable model), the flight messages, its game screen as the main
// menu, and for the rocket and plane its three offer popups and their ad places. app/game_modules.cpp adds
// both.

#include "game/foundation/runtime/game_module.h"
#include "game/services/ads/ad_types.h"

namespace tovak::game {

// The ad places of the rocket and plane offers (the numbers are stored and travel as game::AdPlaces).
namespace CrashAdPlaces {
inline constexpr AdPlaces galtrip_reclaim_rewarded = static_cast<AdPlaces>(11);
inline constexpr AdPlaces galtrip_flight_insurance = static_cast<AdPlaces>(12);
}  // namespace CrashAdPlaces

// The modules; a new record each call. Any thread.
GameModule CrashModule();
GameModule BalloonCrashModule();

}  // namespace tovak::game
