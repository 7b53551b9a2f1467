#pragma once
// The app's scene: the game modules with the run's app's one registered, the layouts of the menus the app shows, the shell's scene over them (the canvas, the
// menu service starting on the boot screen, the application root, which runs the start-up), and a log
// line each time the main menu is shown.

namespace tovak::app {

// After BootGame, on the engine's main thread, once per engine. `drawn`: the run draws its frames (a
// window or an off-screen screenshot), so the ad stand-in's full-screen ads get a placeholder to see.
void BuildScene(bool drawn = false);

}  // namespace tovak::app
