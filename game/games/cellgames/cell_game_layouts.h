#pragma once
// The layouts of the three cell-game screens on the 1080 x 1920 reference canvas: the top bar (balance,
// store, settings), the multiplier strip, the board with its machine, and the control panel (board and
// risk options, the bet pager, the play button that turns into the payout button during a round, the gem
// and mine counts). The objects a player taps carry unique names, so an input script can tap them:
// "Play Button", "Payout Button", "Bet Minus", "Bet Plus", "Board <description>", "Risk <index>",
// "Cell <index>" (board order), "Keys Button" (Mines), "Store Button", "Settings Button".
// Main thread only.

#include <string>

#include "engine/core/game_object.h"
#include "game/games/cellgames/cell_game_menus.h"

namespace tovak::game {

inline constexpr const char* kCellGamePlayButtonName = "Play Button";
inline constexpr const char* kCellGamePayoutButtonName = "Payout Button";
inline constexpr const char* kCellGameBetMinusName = "Bet Minus";
inline constexpr const char* kCellGameBetPlusName = "Bet Plus";
inline constexpr const char* kCellGameKeysButtonName = "Keys Button";

// Each builds its screen under `parent`, active; the menu service hides it until it is shown.
MineMenu* BuildMineMenu(engine::GameObject* parent);
ThimbleMenu* BuildThimbleMenu(engine::GameObject* parent);
ClassicTowerMenu* BuildClassicTowerMenu(engine::GameObject* parent);

}  // namespace tovak::game
