#pragma once
// The property validators of the tutorial start rule: a tutorial type with a validator starts only when
// the validator accepts the "properties" of its remote entry. TotalPlayCountPropertyValidator holds a
// tutorial back until the player's total play count reaches the entry's "play_count".

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/debug.h"
#include "game/account/account_service_conversion.h"

namespace tovak::game {

class AccountViewModel;

namespace TutorialPropertyNames {
inline constexpr std::string_view PlayCount = "play_count";
}  // namespace TutorialPropertyNames

class ITutorialPropertyValidator {
 public:
  virtual ~ITutorialPropertyValidator() = default;
  virtual bool Validate(const nlohmann::json& properties) const = 0;
};

class BaseTutorialPropertyValidator : public ITutorialPropertyValidator {
 public:
  // The application root's account; null while there is no root.
  static AccountViewModel* Account();

  // The property `key` read as a T: the default when the key is missing; a value already of that kind
  // as it is; a JSON object or a JSON text into a record; otherwise the general conversion (a JSON
  // integer to an integer, a numeric text to a number). A value that does not convert (a non-numeric
  // text for a number, null) gives the default, with a warning.
  template <class T>
  static T TryGetVariable(const nlohmann::json& properties, std::string_view key, T defaultValue) {
    if (!properties.is_object()) return defaultValue;
    const auto it = properties.find(key);
    if (it == properties.end()) return defaultValue;
    try {
      return ConvertPropertyValue<T>(*it, defaultValue);
    } catch (const std::exception&) {
      engine::Debug::LogWarning("Tutorial property " + std::string(key) + " cannot be read: " + it->dump());
      return defaultValue;
    }
  }
};

// Valid when the account's total play count is at least the property "play_count" (0 when absent).
class TotalPlayCountPropertyValidator final : public BaseTutorialPropertyValidator {
 public:
  bool Validate(const nlohmann::json& properties) const override;
};

}  // namespace tovak::game
