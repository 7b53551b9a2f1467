#pragma once
// GameModule: what one game kind brings to the apps that play it, supplied by the game's own folder and
// listed once in app/game_modules.cpp. The layers below the games read it through GameModuleRegistry
// (game_module_registry.h) and never name a game: the configuration asset takes the model type and its
// remote key, the start-up registers the messages and the menu layouts of the run's app, the ad facade
// and the tutorials know the places and tutorial types by number, and the achievements ask the run's
// module for the agents of the types it counts.
//
// The record is plain data; the types it carries that belong to higher layers (the achievement agent,
// what an agent reports) are only named here, and the layer that owns them calls the makers.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/menu_type.h"
#include "game/foundation/runtime/tovak_app.h"

namespace tovak::game {

class AchievementAgent;
struct ProgressDetails;

// The game model an app reads from its remote configuration: the key, the type and its reader (the
// shell makes one with MachineModelRegistry::ModelOf<T>(key)). The reader gives an empty std::any for
// an empty text or the JSON null, a std::shared_ptr<const T> otherwise, and throws
// std::invalid_argument for a text that does not fit.
struct GameModel {
  std::string_view remoteKey;
  std::type_index modelType = typeid(void);
  std::any (*parse)(const std::string& json) = nullptr;
};

// A menu's layout: the prefab registered as the template of `type` (the shell's MenuLayoutOf makes one).
struct GameMenuLayout {
  MenuType type = MenuType::None;
  engine::Prefab<engine::Component> layout;
};

// An ad place of the game: the name is the key under "ad_places" and the place of a show result; the
// number is the value of game::AdPlaces it travels as.
struct GameAdPlace {
  std::string_view name;
  int32_t number = 0;
};

// A tutorial type of the game: the number is the one stored with the completed tutorials and used by the
// remote "tutorials" switches; the name is for people reading logs and tests.
struct GameTutorialType {
  std::string_view name;
  int32_t number = 0;
};

// The agent that counts the achievements of one type (game::AchievementType's number) in the game's
// apps: `make(target, callback)` gives a disabled agent that reports through `callback`.
struct GameAchievementAgent {
  using Callback = std::function<void(const ProgressDetails&)>;
  int32_t type = 0;
  std::unique_ptr<AchievementAgent> (*make)(int64_t target, Callback callback) = nullptr;
};

struct GameModule {
  std::string_view kind;                      // the game kind in lower case ("plinko"), for logs
  std::vector<TovakApp> apps;                 // the apps that play it
  GameModel model;
  std::vector<EventTypeInfo> messages;        // its bus messages (Bootstrapper::Describe<...>())
  std::vector<GameMenuLayout> menuLayouts;    // registered over the shell's for the run's app
  std::vector<GameAdPlace> adPlaces;
  std::vector<GameTutorialType> tutorialTypes;
  std::vector<GameAchievementAgent> achievements;
};

}  // namespace tovak::game
