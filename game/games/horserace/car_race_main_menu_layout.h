#pragma once
// The layout of the race screen on the 1080 x 1920 reference canvas: the top bar (the balance, store,
// fortune wheel, leaderboard and settings), the track (lanes, scrolling rails, the finish line, the mini
// track with the leader's mark), the result line, the bet buttons (one per horse, up to kBetButtonCount)
// and the control panel (the bet pager and the play button). What a player taps carries a unique name
// for input scripts: "Play Button", "Bet Minus", "Bet Plus", "Horse Bet 1" to "Horse Bet 6", "Store
// Button", "Settings Button", "Fortune Wheel Button", "Leaderboard Button". Main thread only.

#include <string>

#include "engine/core/game_object.h"
#include "game/games/horserace/car_race_main_menu.h"

namespace tovak::game {

inline constexpr int32_t kBetButtonCount = 6;
inline constexpr const char* kRacePlayButtonName = "Play Button";
inline constexpr const char* kRaceBetMinusName = "Bet Minus";
inline constexpr const char* kRaceBetPlusName = "Bet Plus";

// "Horse Bet " + the horse's number (id + 1).
std::string HorseBetButtonName(int32_t horseId);
// The looks of the six horses (colour, pictures, tint).
std::vector<HorseData> DefaultHorseLooks();

// Builds the screen under `parent`, active; the menu service hides it until it is shown.
CarRaceMainMenu* BuildCarRaceMainMenu(engine::GameObject* parent);

}  // namespace tovak::game
