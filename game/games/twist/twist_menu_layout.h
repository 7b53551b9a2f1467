#pragma once
// The Twist screen as code lays it out: the top bar, the board (reel and rings), the hyper-drive button
// and its counter ring, the rewind button, and the control panel with the bet, play and collect buttons.
// Main thread.

#include "engine/core/game_object.h"
#include "game/games/twist/twist_menu.h"

namespace tovak::game {

// The names a script taps.
inline constexpr const char* kTwistPlayButtonName = "Play Button";
inline constexpr const char* kTwistBetMinusName = "Bet Minus";
inline constexpr const char* kTwistBetPlusName = "Bet Plus";
inline constexpr const char* kTwistAllPayoutName = "Collect All Button";
inline constexpr const char* kTwistPartialPayoutName = "Collect Partial Button";
inline constexpr const char* kTwistRewindButtonName = "Rewind Button";
inline constexpr const char* kTwistHyperDriveButtonName = "Hyper Drive Button";

// Builds the screen under `parent`, active; the menu service hides it until it is shown.
TwistMenu* BuildTwistMenu(engine::GameObject* parent);

}  // namespace tovak::game
