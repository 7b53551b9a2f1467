#pragma once
// IRemoteConfig: a strategy that serves the remote configuration by key, and the typed read every
// strategy shares.
//
// The types a key can be read as:
//   std::string, int32_t, int64_t, bool, double   scalar settings
//   std::vector<uint8_t>                           raw bytes (from the service; embedded: JSON of a list)
//   any other class: a model, a list of models, std::optional<Model> or std::shared_ptr<Model>
//                                                  parsed from the value's JSON text
//   anything else (float, unsigned, enums)         std::logic_error "Type <kind> is not supported" when
//                                                  the key has a value (the kind in words)
// A strategy finds the key's value and converts it to one of the scalar kinds, or hands a model's JSON
// text on; the parse into the caller's type is shared (ConvertConfigModel, through ObjectUtils::FromJson).

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/event.h"
#include "game/foundation/persistence/object_utils.h"
#include "game/services/remoteconfig/remote_config_settings.h"

namespace tovak::game {

enum class ConfigKind { Text, Int32, Int64, Bool, Double, Bytes, Model, Unsupported };

template <class T>
constexpr ConfigKind ConfigKindOf() {
  if constexpr (std::is_same_v<T, std::string>) {
    return ConfigKind::Text;
  } else if constexpr (std::is_same_v<T, int32_t>) {
    return ConfigKind::Int32;
  } else if constexpr (std::is_same_v<T, int64_t>) {
    return ConfigKind::Int64;
  } else if constexpr (std::is_same_v<T, bool>) {
    return ConfigKind::Bool;
  } else if constexpr (std::is_same_v<T, double>) {
    return ConfigKind::Double;
  } else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
    return ConfigKind::Bytes;
  } else if constexpr (std::is_class_v<T>) {
    return ConfigKind::Model;
  } else {
    return ConfigKind::Unsupported;
  }
}

// The kind a reader asked for, in words for log lines and errors (never a C++ type's name).
std::string ConfigKindName(ConfigKind kind);
template <class T>
std::string ConfigKindNameOf() {
  return ConfigKindName(ConfigKindOf<T>());
}

// What a strategy found: nothing (the caller's default), a converted scalar, or for a model (and bytes
// from the embedded defaults) the JSON text to parse.
using RawConfigValue = std::variant<std::monostate, std::string, int32_t, int64_t, bool, double, std::vector<uint8_t>>;

[[noreturn]] void ThrowTypeNotSupported(const std::string& typeName);

namespace detail {

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

}  // namespace detail

// A model read from its JSON text by ObjectUtils::FromJson: `defaultVal` for an empty text or the JSON
// null; std::invalid_argument for text that is no JSON or does not fit T (the caller decides what a
// failure means). Any thread.
template <class T>
T ConvertConfigModel(const std::string& text, T defaultVal) {
  if (text.empty()) return defaultVal;
  if constexpr (detail::IsSharedPtr<T>::value) {
    using Model = std::remove_const_t<typename T::element_type>;
    std::optional<Model> model = ObjectUtils::FromJson<std::optional<Model>>(text, std::nullopt);
    if (!model) return defaultVal;
    return std::make_shared<typename T::element_type>(std::move(*model));
  } else {
    return ObjectUtils::FromJson<T>(text, std::move(defaultVal));
  }
}

class IRemoteConfig {
 public:
  virtual ~IRemoteConfig() = default;

  // The key's value as T, `defaultVal` when the strategy has none. Errors of the conversion pass to the
  // caller. Any thread.
  template <class T>
  T GetConfigValue(const std::string& configKey, T defaultVal) const {
    constexpr ConfigKind kind = ConfigKindOf<T>();
    RawConfigValue raw = ReadConfigValue(configKey, kind, &ConfigKindNameOf<T>);
    if (std::holds_alternative<std::monostate>(raw)) return defaultVal;
    if constexpr (kind == ConfigKind::Model) {
      return ConvertConfigModel<T>(std::get<std::string>(raw), std::move(defaultVal));
    } else if constexpr (kind == ConfigKind::Bytes) {
      if (const std::string* text = std::get_if<std::string>(&raw))
        return ConvertConfigModel<T>(*text, std::move(defaultVal));
      return std::get<std::vector<uint8_t>>(std::move(raw));
    } else if constexpr (kind == ConfigKind::Unsupported) {
      ThrowTypeNotSupported(ConfigKindNameOf<T>());
    } else {
      return std::get<T>(std::move(raw));
    }
  }

  // The change callback: invoked (main thread) when the served values changed.
  virtual engine::Event<>& OnConfigChanged() = 0;
  // The whole initialisation. Before InitializeAsync it waits for it.
  virtual engine::Task<void> IsSynced() = 0;
  // Complete once the values to use at start-up are settled.
  virtual engine::Task<void> Activated() = 0;
  virtual game::Provider Provider() const = 0;
  // Starts the initialisation once and returns its task; a later call returns the same task. Main thread;
  // the strategy must outlive the initialisation.
  virtual engine::Task<void> InitializeAsync(const RemoteConfigSettings& settings) = 0;

 protected:
  // The key's value for the requested kind: std::monostate for none, the scalar for the scalar kinds,
  // the JSON text for a model. `typeName` names T for the not-supported error. Any thread.
  virtual RawConfigValue ReadConfigValue(const std::string& configKey, ConfigKind kind,
                                         std::string (*typeName)()) const = 0;
};

}  // namespace tovak::game
