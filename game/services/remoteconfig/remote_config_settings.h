#pragma once
// RemoteConfigSettings: the packaged settings asset "RemoteConfigSettings" of the remote configuration:
// the cache age of the service's values, the configuration set's version and the embedded default
// configuration, one flat JSON object of key to value (a model's value is a text holding its JSON).
//
// JSON: {"editorProvider": 1, "cleanOnStartForEditor": false, "cacheExpiration": 86400000, "version": 1,
//        "defaultConfig": "{\"starting_chip\": 1000}"}
// "cleanOnStart" is the older name of "cleanOnStartForEditor". In the asset file "defaultConfig" may also
// be written as the JSON object itself, so that it is easy to read and extend:
//   "defaultConfig": {"starting_chip": 1000, "fortune_wheel": {"slices": [...]}}
// It is kept as its compact text, with every member that is an object or a list turned into the text of
// its JSON, as the models are stored. A missing or null property keeps its default; a wrongly typed one
// makes the asset fall back to all defaults (with a log line).

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "game/foundation/runtime/asset_singleton.h"

namespace tovak::game {

// Which strategy serves the configuration.
enum class Provider : int32_t { Embeded = 0, Online = 1 };

class RemoteConfigSettings : public AssetSingletonRuntime<RemoteConfigSettings> {
 public:
  static constexpr AssetPath kAssetPath{"", "RemoteConfigSettings"};

  // The strategy of the editing environment; the running app does not read it.
  Provider editorProvider = Provider::Embeded;
  // An editing-environment switch; the running app does not read it.
  bool cleanOnStartForEditor = false;
  // How old the service's kept values may be before a fetch asks the service again, in milliseconds.
  int32_t cacheExpiration = 86400000;
  std::string defaultConfig;
  // The configuration set's version; a fetch made under another version is not activated at start-up.
  int32_t version = 0;

  // Throws std::invalid_argument for a wrongly typed property.
  friend void from_json(const nlohmann::json& j, RemoteConfigSettings& settings);
};

}  // namespace tovak::game
