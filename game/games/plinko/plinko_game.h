#pragma once
// The Plinko game's registration in an app: its configuration model, its bus messages and its game
// screen as the main menu's layout.

#include "game/shell/tovak_app.h"

namespace tovak::game {

// Whether the app's game is Plinko (its game model is "plinko_model_v3"). Any thread.
bool IsPlinkoApp(TovakApp app);

// Registers the model, the messages and the screen; a later main-menu registration replaces the screen.
// Main thread, after the bus is set up and before the configuration asset loads.
void RegisterPlinkoGame();

}  // namespace tovak::game
