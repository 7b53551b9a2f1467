#pragma once
// The layout of the penalty shoot-out screen on the 1080 x 1920 reference canvas: the top bar (the
// balance, the store, fortune wheel, leaderboard and settings buttons), the goal with its ten targets, a
// keeper figure per risk, the ball on the penalty spot and the floor, and the control panel (the board
// options by target count, the risk options, the bet pager and the play button). Objects a player taps
// carry unique names, so an input script can find them: "Play Button", "Bet Minus", "Bet Plus",
// "Shoot Point 0" to "Shoot Point 9". Main thread only.

#include <string>

#include "engine/core/game_object.h"
#include "game/games/penaltyshoot/penalty_menu.h"

namespace tovak::game {

inline constexpr const char* kPenaltyPlayButtonName = "Play Button";
inline constexpr const char* kPenaltyBetMinusName = "Bet Minus";
inline constexpr const char* kPenaltyBetPlusName = "Bet Plus";

// The object name of target `index`.
std::string ShootPointObjectName(int index);

// Builds the screen under `parent`, active; the menu service hides it until it is shown.
PenaltyShootMenu* BuildPenaltyShootMenu(engine::GameObject* parent);

}  // namespace tovak::game
