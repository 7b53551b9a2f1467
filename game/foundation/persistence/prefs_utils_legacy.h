#pragma once
// PrefsUtilsLegacy: the forms in which earlier releases stored single values directly in the engine's
// key-value store, one per kind. Only PrefsUtils reads them, to migrate a key to the {"d":value} form;
// nothing writes them any more (the writers stay for tests and tools). Obsolete: do not use in new code.
// Numbers and dates are read and written in the invariant culture. Main thread only.
//
// | kind                  | held by the store as                                              |
// | int32_t               | the store's integer                                               |
// | float                 | the store's float                                                 |
// | int64_t               | text: the plain decimal number                                    |
// | std::string           | the store's text                                                  |
// | bool                  | the store's integer, 1 for true and 0 for false                   |
// | StoredDateTime        | text "yyyy-MM-ddThh:mm:ssZ" (12-hour clock, time not converted)   |
// | std::vector<int32_t>  | text: the numbers joined by "," (an empty list is the empty text) |

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/prefs/prefs.h"
#include "game/foundation/persistence/prefs_utils_date_time.h"
#include "engine/core/type_name.h"

namespace tovak::game {

struct PrefsUtilsLegacy {
  static constexpr std::string_view SPLITTER = ",";

  // The key read in the legacy form of T's kind (a std::optional<std::string> reads as a text).
  // std::logic_error "{type} is not supported." for other kinds; GetLong's errors for an int64_t.
  template <class T>
  static T GetValue(std::string_view key, std::type_identity_t<T> defaultValue);
  // Writes the value in the legacy form of its kind and answers true; the same error for other kinds.
  template <class T>
  static bool SetValue(std::string_view key, const T& value);

  // True exactly when the stored integer is 1.
  static bool GetBool(std::string_view key, bool defaultVal = true);
  static void SetBool(std::string_view key, bool value);

  // std::invalid_argument for a text that is no integer, std::out_of_range for one beyond 64 bits.
  static int64_t GetLong(std::string_view key, int64_t defaultVal = 0);
  static void SetLong(std::string_view key, int64_t val);

  // The default for a missing key and for a text that does not parse.
  static StoredDateTime GetDate(std::string_view key, StoredDateTime defaultVal = {});
  static void SetDate(std::string_view key, const StoredDateTime& dateTime);

  // An empty list for a missing key or the empty text; pieces that are no integers are left out.
  static std::vector<int32_t> GetIntList(std::string_view key);
  // Stores nothing for nullptr.
  static void SetIntList(std::string_view key, const std::vector<int32_t>* values);

 private:
  static std::optional<std::string> GetText(std::string_view key, const std::optional<std::string>& defaultValue);
  [[noreturn]] static void ThrowNotSupported(const std::string& typeName);
};

template <class T>
T PrefsUtilsLegacy::GetValue(std::string_view key, std::type_identity_t<T> defaultValue) {
  if constexpr (std::is_same_v<T, int32_t>) {
    return engine::Prefs::GetInt(key, defaultValue);
  } else if constexpr (std::is_same_v<T, float>) {
    return engine::Prefs::GetFloat(key, defaultValue);
  } else if constexpr (std::is_same_v<T, int64_t>) {
    return GetLong(key, defaultValue);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return engine::Prefs::GetString(key, defaultValue);
  } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    return GetText(key, defaultValue);
  } else if constexpr (std::is_same_v<T, bool>) {
    return GetBool(key, defaultValue);
  } else if constexpr (std::is_same_v<T, StoredDateTime>) {
    return GetDate(key, defaultValue);
  } else if constexpr (std::is_same_v<T, std::vector<int32_t>>) {
    return GetIntList(key);
  } else {
    ThrowNotSupported(engine::FullTypeName<T>());
  }
}

template <class T>
bool PrefsUtilsLegacy::SetValue(std::string_view key, const T& value) {
  if constexpr (std::is_same_v<T, int32_t>) {
    engine::Prefs::SetInt(key, value);
  } else if constexpr (std::is_same_v<T, float>) {
    engine::Prefs::SetFloat(key, value);
  } else if constexpr (std::is_same_v<T, int64_t>) {
    SetLong(key, value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    engine::Prefs::SetString(key, value);
  } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    engine::Prefs::SetString(key, value ? *value : std::string());
  } else if constexpr (std::is_same_v<T, bool>) {
    SetBool(key, value);
  } else if constexpr (std::is_same_v<T, StoredDateTime>) {
    SetDate(key, value);
  } else if constexpr (std::is_same_v<T, std::vector<int32_t>>) {
    SetIntList(key, &value);
  } else {
    ThrowNotSupported(engine::FullTypeName<T>());
  }
  return true;
}

}  // namespace tovak::game
