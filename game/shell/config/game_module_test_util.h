#pragma once
// Stand-in game modules for the tests below the games, which may name no game: an app reads its game
// model under a key of the test's choice as a model of the test's choice, with the menu layouts the test
// gives (a test that shows the main menu passes the placeholder's, PlaceholderMainMenuLayout()).

#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "game/foundation/runtime/game_module_registry.h"
#include "game/shell/config/machine_model_registry.h"

namespace tovak::game::game_module_test {

// A game model with no members.
struct StandInGameModel {
  static auto JsonFields() { return std::tuple{}; }
};

// The key under which the packaged assets of the apps the tests start (Corvane and the other apps of
// its kind) carry their game model.
inline constexpr std::string_view kPackagedModelKey = "plinko_model_v3";

// Adds a module of its own for `apps` (the kind is the key, so stand-ins under other keys stay).
template <class TModel = StandInGameModel>
void AddStandInModule(std::vector<TovakApp> apps, std::string_view remoteKey = kPackagedModelKey,
                      std::vector<GameMenuLayout> menuLayouts = {}) {
  GameModuleRegistry::Add(GameModule{.kind = remoteKey,
                                     .apps = std::move(apps),
                                     .model = MachineModelRegistry::ModelOf<TModel>(remoteKey),
                                     .messages = {},
                                     .menuLayouts = std::move(menuLayouts),
                                     .adPlaces = {},
                                     .tutorialTypes = {},
                                     .achievements = {}});
}

}  // namespace tovak::game::game_module_test
