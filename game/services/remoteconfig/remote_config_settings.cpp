/*
 * Builds RemoteConfigSettings from JSON, accepting the default configuration either as a text or
 * as an object that is flattened to one. Properties are read into a local value that is moved out
 * last, so an exception leaves the caller's settings unchanged.
 */
#include "game/services/remoteconfig/remote_config_settings.h"

#include "game/foundation/persistence/json_converters.h"

namespace tovak::game {
namespace {

template <class T>
void ReadIfPresent(const nlohmann::json& j, const char* name, T& field) {
  if (auto it = j.find(name); it != j.end() && !it->is_null()) ReadJson(*it, field);
}

// Invalid UTF-8 is replaced rather than making dump throw; the indent of -1 keeps the text on one
// line.
std::string Compact(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void from_json(const nlohmann::json& j, RemoteConfigSettings& settings) {
  if (!j.is_object()) throw std::invalid_argument("RemoteConfigSettings must be a JSON object");
  RemoteConfigSettings read;
  ReadIfPresent(j, "editorProvider", read.editorProvider);
  // The older name is read first, so the newer one wins when both are present.
  ReadIfPresent(j, "cleanOnStart", read.cleanOnStartForEditor);
  ReadIfPresent(j, "cleanOnStartForEditor", read.cleanOnStartForEditor);
  ReadIfPresent(j, "cacheExpiration", read.cacheExpiration);
  if (auto config = j.find("defaultConfig"); config != j.end() && config->is_object()) {
    nlohmann::json flat = nlohmann::json::object();
    // Only top-level members are turned into text; whatever is nested goes along inside that text.
    for (const auto& [key, value] : config->items())
      flat[key] = value.is_structured() ? nlohmann::json(Compact(value)) : value;
    read.defaultConfig = Compact(flat);
  } else {
    ReadIfPresent(j, "defaultConfig", read.defaultConfig);
  }
  ReadIfPresent(j, "version", read.version);
  settings = std::move(read);
}

}  // namespace tovak::game
