#pragma once
// The horse race's module (game/foundation/runtime/game_module.h): the apps Istvel and Lunmark, the race
// model under "horse_race_model" (refused when it cannot be played), the race screen as the main menu.
// app/game_modules.cpp adds it.

#include "game/foundation/runtime/game_module.h"

namespace tovak::game {

// The module; a new record each call. Any thread.
GameModule HorseRaceModule();

}  // namespace tovak::game
