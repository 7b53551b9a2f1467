#pragma once
// DictJsonUtils: the dictionary-style JSON reading of outside text (the ad settings and the like) — a
// safe parse into a JSON value, the tolerant typed member lookup, and the indenting pretty-printer.
// Every function may be called from any thread.

#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/debug.h"
#include "game/foundation/persistence/json_converters_numbers.h"

namespace tovak::game {

struct DictJsonUtils {
  static constexpr std::string_view INDENT_STRING = "    ";
  // Deeper texts are refused rather than risk the stack of the recursive walks over a value.
  static constexpr int kMaxDepth = 512;
  // Deeper levels of ToBeautyJSON are indented no further: the output stays linear in the input.
  static constexpr int kMaxBeautyIndent = 64;

  // The value of a JSON text; nothing for malformed or truncated text, a text with a NUL byte (NOTE:
  // nlohmann's reader would stop there and take "1\0junk" as 1), or nesting deeper than kMaxDepth.
  // Never throws.
  static std::optional<nlohmann::json> Parse(std::string_view text);

  // The member `key` of the object `dict` converted to T; `defaultValue` when `dict` is no object, the
  // member is absent or null (silently), or the conversion fails (logged as an exception). Never throws.
  // T: bool; integers (fractions round half to even, texts are parsed, booleans are 1 or 0, out of
  // range fails); float and double; std::string (numbers in invariant form, booleans as True/False,
  // objects and lists as their JSON); nlohmann::json (any value); nlohmann::json::object_t and array_t
  // (only an object, only a list); anything else through nlohmann's get<T>().
  template <class T>
  static T TryToGetOrDefault(const nlohmann::json& dict, std::string_view key, std::type_identity_t<T> defaultValue = T{});

  // The JSON text indented for reading: a line break after "{", "[" and ",", one before "}" and "]",
  // four spaces per level (at most kMaxBeautyIndent levels), one space after ":", nothing changed inside
  // texts. Not a validator: any text goes through, and an unbalanced close bracket stays at the left margin.
  static std::string ToBeautyJSON(std::string_view str);
};

struct DictJsonBeautyExtensions {
  template <class Sequence, class Action>
  static void ForEach(Sequence&& sequence, Action action) {
    for (auto&& item : sequence) action(item);
  }
};

namespace detail {

bool ConvertToBoolean(const nlohmann::json& value);
double ConvertToDouble(const nlohmann::json& value);
std::string ConvertToText(const nlohmann::json& value);
// The integer of a value as sign and magnitude; nothing when it exceeds 64 bits. Throws for a text that is
// no integer and for objects and lists.
std::optional<numbers::IntegerText> ConvertToIntegerText(const nlohmann::json& value);
[[noreturn]] void ThrowOverflow(std::string_view typeName);
[[noreturn]] void ThrowInvalidCast(const nlohmann::json& value, std::string_view typeName);

template <class T>
constexpr std::string_view IntegerTypeName() {
  if constexpr (std::is_signed_v<T>) {
    switch (sizeof(T)) {
      case 1: return "SByte";
      case 2: return "Int16";
      case 4: return "Int32";
      default: return "Int64";
    }
  } else {
    switch (sizeof(T)) {
      case 1: return "Byte";
      case 2: return "UInt16";
      case 4: return "UInt32";
      default: return "UInt64";
    }
  }
}

template <class T>
T ConvertToInteger(const nlohmann::json& value) {
  if (const std::optional<numbers::IntegerText> wide = ConvertToIntegerText(value)) {
    if (const std::optional<T> result = numbers::FromMagnitude<T>(*wide)) return *result;
  }
  ThrowOverflow(IntegerTypeName<T>());
}

}  // namespace detail

template <class T>
T DictJsonUtils::TryToGetOrDefault(const nlohmann::json& dict, std::string_view key, std::type_identity_t<T> defaultValue) {
  if (!dict.is_object()) return defaultValue;
  const auto found = dict.find(key);
  if (found == dict.end() || found->is_null()) return defaultValue;
  const nlohmann::json& value = *found;
  try {
    if constexpr (std::is_same_v<T, bool>) {
      return detail::ConvertToBoolean(value);
    } else if constexpr (std::is_integral_v<T>) {
      return detail::ConvertToInteger<T>(value);
    } else if constexpr (std::is_floating_point_v<T>) {
      const double number = detail::ConvertToDouble(value);
      if constexpr (std::is_same_v<T, float>) {
        return numbers::ToFloat(number);
      } else {
        return static_cast<T>(number);
      }
    } else if constexpr (std::is_same_v<T, std::string>) {
      return detail::ConvertToText(value);
    } else if constexpr (std::is_same_v<T, nlohmann::json>) {
      return value;
    } else if constexpr (std::is_same_v<T, nlohmann::json::object_t>) {
      if (!value.is_object()) detail::ThrowInvalidCast(value, "an object");
      return value.get_ref<const nlohmann::json::object_t&>();
    } else if constexpr (std::is_same_v<T, nlohmann::json::array_t>) {
      if (!value.is_array()) detail::ThrowInvalidCast(value, "a list");
      return value.get_ref<const nlohmann::json::array_t&>();
    } else {
      return value.get<T>();
    }
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
  } catch (...) {
    engine::Debug::LogException(std::current_exception());
  }
  return defaultValue;
}

}  // namespace tovak::game
