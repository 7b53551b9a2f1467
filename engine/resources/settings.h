#pragma once
// Settings assets ("LoggerConfigs", "GameConfigs"): a plain class read from the JSON file of that name
// through its nlohmann from_json.

#include <exception>
#include <optional>
#include <string_view>

#include "engine/resources/resources.h"

namespace tovak::engine {

namespace detail {
void LogSettingsError(std::string_view name, const char* what);
}

// T is value-initialised first, so a property the file leaves out keeps its default. A missing or broken
// file, or a from_json that throws, gives nothing and a log line. Thread-safe.
template <class T>
std::optional<T> LoadSettings(std::string_view name) {
  std::optional<nlohmann::json> json = Resources::LoadJson(name);
  if (!json) return std::nullopt;
  try {
    T value{};
    json->get_to(value);
    return value;
  } catch (const std::exception& e) {
    detail::LogSettingsError(name, e.what());
    return std::nullopt;
  }
}

}  // namespace tovak::engine
