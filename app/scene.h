#pragma once
// The app's scene: the game modules with the run's app's one registered, the layouts of the menus the app shows, the shell's scene over them (the canvas, the
// menu service starting on the boot screen, the application root, which runs the start-up), and a log
// line each time the main menu is shown.

namespace tovak::app {

// After BootGame, on the engine's main thread, once per engine.
void BuildScene();

}  // namespace tovak::app
