#pragma once
// The layout of the Plinko game screen on the 1080 x 1920 reference canvas: the top bar (the balance and
// the menu buttons: store, fortune wheel, leaderboard, more apps, remove ads, settings), the strip of the
// latest wins, the board with its machine, and the control panel (board and risk options, the bet pager
// and the play button). The objects a player taps carry unique names, so an input script can tap them:
// "Play Button", "Bet Minus", "Bet Plus", "Board 8" (per board, its row count), "Risk 0" (per risk index),
// "Store Button", "Settings Button", "Fortune Wheel Button", "Leaderboard Button", "More Apps Button",
// "Remove Ads Button". Main thread only.

#include <string>

#include "engine/core/game_object.h"
#include "game/games/plinko/plinko_main_menu.h"

namespace tovak::game {

inline constexpr const char* kPlinkoPlayButtonName = "Play Button";
inline constexpr const char* kPlinkoBetMinusName = "Bet Minus";
inline constexpr const char* kPlinkoBetPlusName = "Bet Plus";
inline constexpr const char* kPlinkoStoreButtonName = "Store Button";
inline constexpr const char* kPlinkoSettingsButtonName = "Settings Button";
inline constexpr const char* kPlinkoFortuneWheelButtonName = "Fortune Wheel Button";
inline constexpr const char* kPlinkoLeaderboardButtonName = "Leaderboard Button";
inline constexpr const char* kPlinkoMoreAppsButtonName = "More Apps Button";
inline constexpr const char* kPlinkoRemoveAdsButtonName = "Remove Ads Button";

// The object name of a board option ("Board " + its description) and of a risk option ("Risk " + index).
std::string PlinkoBoardOptionName(const std::string& description);
std::string PlinkoRiskOptionName(int32_t index);

// Builds the screen under `parent`, active; the menu service hides it until it is shown.
PlinkoMainMenu* BuildPlinkoMainMenu(engine::GameObject* parent);

}  // namespace tovak::game
