#pragma once
// The layout of the Limbo screen on the 1080 x 1920 reference canvas: the top bar (the balance, the store,
// fortune wheel, leaderboard and settings buttons), the big multiplier readout, the stage (the scenery,
// the spring and the ball), and the control panel (the risk and board options, the target pager, the bet
// pager and the play button). Objects a player taps carry unique names, so an input script can find them:
// "Play Button", "Bet Minus", "Bet Plus", "Target Minus", "Target Plus", "Board 10x" (per board, its
// label), "Risk 0" (per risk level), "Store Button", "Settings Button", "Fortune Wheel Button",
// "Leaderboard Button". Main thread only.

#include "engine/core/game_object.h"
#include "game/games/limbo/limbo_menu.h"

namespace tovak::game {

inline constexpr const char* kLimboPlayButtonName = "Play Button";
inline constexpr const char* kLimboTargetMinusName = "Target Minus";
inline constexpr const char* kLimboTargetPlusName = "Target Plus";

// Builds the screen under `parent`, active; the menu service hides it until it is shown.
LimboMenu* BuildLimboMenu(engine::GameObject* parent);

}  // namespace tovak::game
