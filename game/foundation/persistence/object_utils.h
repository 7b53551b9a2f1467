#pragma once
// ObjectUtils: compact JSON to and from typed values through the project's JSON mapping
// (json_converters.h, with the vector converters registered). Stateless: any thread.

#include <any>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "game/foundation/persistence/dict_json_utils.h"
#include "game/foundation/persistence/json_converters.h"

namespace tovak::game {

enum class JsonFormatting { None = 0, Indented = 1 };

struct ObjectUtils {
  // The value of a JSON text; `defaultValue` for a JSON null. Every reader error reaches the caller as
  // std::invalid_argument: "The text is not valid JSON." for malformed, truncated or empty text, the
  // mapping's message for a value that does not fit T. Callers that must not fail catch it.
  template <class T>
  static T FromJson(std::string_view json, std::type_identity_t<T> defaultValue = T{});

  // Compact JSON of the value; the formatting is accepted and never used. Texts that are not valid
  // UTF-8 are written with U+FFFD in place of the bad bytes.
  template <class T>
  static std::string ToJson(const T& obj, JsonFormatting formatting = JsonFormatting::None);

  // Pointers, smart pointers and optionals: true when both are empty, false when one is; otherwise, and
  // for plain values, whether ToJson of both gives the same text.
  template <class T>
  static bool IsEqualWith(const T& source, const T& other);

  // Whether the boxed value's exact type is std::string, int32_t, float, double, bool, int64_t, uint8_t
  // or int16_t (false when empty, and for every other type).
  static bool IsPrimitiveType(const std::any& data);

  // Compact text of a JSON value, U+FFFD for bad UTF-8.
  static std::string Dump(const OrderedJson& value);
};

namespace detail {

template <class T>
concept PointerLike = std::is_pointer_v<T> || requires(const T& p) {
  static_cast<bool>(p);
  *p;
};

}  // namespace detail

template <class T>
T ObjectUtils::FromJson(std::string_view json, std::type_identity_t<T> defaultValue) {
  const std::optional<nlohmann::json> parsed = DictJsonUtils::Parse(json);
  if (!parsed) throw std::invalid_argument("The text is not valid JSON.");
  if (parsed->is_null()) return defaultValue;
  try {
    T value{};
    ReadJson(*parsed, value);
    return value;
  } catch (const nlohmann::json::exception& e) {
    throw std::invalid_argument(e.what());  // a type's own from_json: one kind of error for every reader
  }
}

template <class T>
std::string ObjectUtils::ToJson(const T& obj, JsonFormatting /*formatting*/) {
  return Dump(ToJsonValue(obj));
}

template <class T>
bool ObjectUtils::IsEqualWith(const T& source, const T& other) {
  if constexpr (detail::PointerLike<T> && !detail::kIsBasicJson<T>) {
    if (!source || !other) return !source && !other;
    return ToJson(*source) == ToJson(*other);
  } else {
    return ToJson(source) == ToJson(other);
  }
}

}  // namespace tovak::game
