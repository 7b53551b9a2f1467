#pragma once
// The layout of the tower-block game screen on the 1080 x 1920 reference canvas: the top bar (the
// balance, store and settings), the tower board (tower_block_board.h) and the control panel (tower and
// risk options, the bet pager, Play / Go and Collect). Objects a player taps carry unique names, so an
// input script can tap them: "Play Button", "Go Button", "Collect Button", "Bet Minus", "Bet Plus",
// "Board 10" (per tower, its level count), "Risk 0", "Store Button", "Settings Button". Main thread only.

#include "engine/core/game_object.h"
#include "game/games/towerblock/tower_block_main_menu.h"

namespace tovak::game {

inline constexpr const char* kTowerBlockPlayButtonName = "Play Button";
inline constexpr const char* kTowerBlockGoButtonName = "Go Button";
inline constexpr const char* kTowerBlockCollectButtonName = "Collect Button";

// Builds the screen under `parent`; the menu service hides it until it is shown.
TowerBlockMainMenu* BuildTowerBlockMainMenu(engine::GameObject* parent);

}  // namespace tovak::game
