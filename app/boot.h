#pragma once
// The game's start-up on an engine, shared by the app and by the tests that run a world the way it does.

namespace tovak::engine {
class Engine;
}  // namespace tovak::engine

namespace tovak::app {

// Attaches the installed prefs store to `engine` and starts what the game needs before its first scene:
// every message type registered, the tagged logger's level, the store and analytics facades, the shell's
// menu layouts. The SDK stand-ins' default instances are installed first. Main thread, once per engine.
void BootGame(engine::Engine& engine);

}  // namespace tovak::app
