#pragma once
// The layouts of the crash screens on the 1080 x 1920 reference canvas, drawn with the shared pictures:
// the rocket or plane screen (the top bar with the balance, the flight area with its sky, trail, rocket or plane, counter
// and maximum-multiplier badge, the earning panel and the control panel), the balloon screen (the same
// frame around a rising balloon, its ground and progress bar) and the three offer popups of the rocket
// round. The objects a player taps carry unique names, so an input script can tap them: "Play Button",
// "Bet Minus", "Bet Plus", "Board 10x" (per board, its maximum), "Risk 0" (per risk index), "Store Button",
// "Settings Button"; in a popup "Watch Button" and "Reject Button". Main thread only.

#include <string>

#include "engine/core/game_object.h"
#include "game/games/crash/balloon_crash_main_menu.h"
#include "game/games/crash/crash_main_menu.h"
#include "game/games/crash/crash_module.h"
#include "game/games/crash/crash_offer_menus.h"

namespace tovak::game {

inline constexpr const char* kCrashPlayButtonName = "Play Button";
inline constexpr const char* kCrashBetMinusName = "Bet Minus";
inline constexpr const char* kCrashBetPlusName = "Bet Plus";
inline constexpr const char* kCrashWatchButtonName = "Watch Button";
inline constexpr const char* kCrashRejectButtonName = "Reject Button";

// The picture of the flying object: the plane app's plane, else the rocket.
const char* CrashFlyingObjectPicture(TovakApp app);

// Each builds its screen or popup under `parent`, active; the menu service hides it until it is shown.
CrashMainMenu* BuildCrashMainMenu(engine::GameObject* parent);
BalloonCrashMainMenu* BuildBalloonCrashMainMenu(engine::GameObject* parent);
CrashFlightInsuranceMenu* BuildCrashFlightInsuranceMenu(engine::GameObject* parent);
CrashFreePlayMenu* BuildCrashFreePlayMenu(engine::GameObject* parent);
CrashReclaimMenu* BuildCrashReclaimMenu(engine::GameObject* parent);

}  // namespace tovak::game
