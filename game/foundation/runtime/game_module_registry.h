#pragma once
// GameModuleRegistry: the game modules of the build (game_module.h), added once at start-up by the app's
// list (app/game_modules.cpp) and read by every layer below the games. A module replaces the one of its
// kind added before; an app is played by the module added last that lists it, so a test may lay a
// stand-in over a real one. The run's module is the one
// the start-up activates for the run's app. Adding, activating and resetting: main thread, before the
// readers run; reading: any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "game/foundation/runtime/game_module.h"

namespace tovak::game {

class GameModuleRegistry {
 public:
  static void Add(GameModule module);

  // The module that plays `app`; null for an app no module lists.
  static std::shared_ptr<const GameModule> Find(TovakApp app);
  // Every module, in the order added.
  static std::vector<std::shared_ptr<const GameModule>> All();

  // Makes the module of `app` the run's (none when no module lists it).
  static void Activate(TovakApp app);
  // The run's module; null before Activate or when the run's app has none.
  static std::shared_ptr<const GameModule> Active();

  // The ad place of any module under that number or name (exact, lower case); none for an unknown one.
  static std::optional<std::string_view> AdPlaceName(int32_t number);
  static std::optional<int32_t> AdPlaceNumber(std::string_view name);

  // Forgets every module and the run's one. For tests.
  static void ResetForTests();
};

}  // namespace tovak::game
