#pragma once
// The game modules of the family, one per game kind, added to game::GameModuleRegistry.

namespace tovak::app {

// Adds every module (again: each replaces its earlier self). Main thread, before the configuration asset
// loads.
void AddGameModules();

}  // namespace tovak::app
