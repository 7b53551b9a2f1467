#pragma once
// The start-up's use of the game modules: the module of the run's app becomes the run's, with its
// messages on the bus and its menu layouts registered over the shell's.

#include "game/foundation/runtime/tovak_app.h"

namespace tovak::game {

// Activates the module of `app` (GameModuleRegistry::Activate), registers its message types and its menu
// layouts; logs an error and registers nothing for an app no module plays. Main thread, after the modules
// are added and before the first navigation.
void RegisterRunGameModule(TovakApp app);

}  // namespace tovak::game
