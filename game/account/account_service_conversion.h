#pragma once
// The typed read of one value of the player's property bag. The bag holds JSON values: what a request
// carried, or what the stored text gave back. A read converts the held value to the asked type:
//
// | asked type                 | held value and result                                                     |
// | nlohmann::json             | the value itself                                                          |
// | bool, integers, floats     | numbers between widths (fractions round half to even, out of range fails  |
// |                            | with std::out_of_range), booleans as 1/0 and non-zero as true, texts      |
// |                            | parsed; null, lists and objects fail with std::invalid_argument           |
// | std::string                | texts as they are, numbers in invariant form, booleans True/False; null   |
// |                            | is the empty text (std::optional<std::string>: no text); lists and        |
// |                            | objects fail                                                              |
// | lists, records             | a list or an object read by the JSON mapping (json_converters.h); a text  |
// |                            | parsed as JSON by ObjectUtils::FromJson (a text that is no JSON or does   |
// |                            | not fit fails with std::invalid_argument, the JSON null gives the         |
// |                            | default); null gives the default; numbers and booleans fail               |
//
// Conversion errors reach the reader; nothing is logged or stored by a read. Any thread.

#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "game/foundation/persistence/dict_json_utils.h"
#include "game/foundation/persistence/json_converters.h"
#include "game/foundation/persistence/object_utils.h"

namespace tovak::game {

template <class T>
T ConvertPropertyValue(const nlohmann::json& held, std::type_identity_t<T> defaultValue) {
  if constexpr (std::is_same_v<T, nlohmann::json>) {
    return held;
  } else if constexpr (std::is_same_v<T, bool>) {
    return detail::ConvertToBoolean(held);
  } else if constexpr (std::is_integral_v<T>) {
    return detail::ConvertToInteger<T>(held);
  } else if constexpr (std::is_same_v<T, float>) {
    return numbers::ToFloat(detail::ConvertToDouble(held));
  } else if constexpr (std::is_same_v<T, double>) {
    return detail::ConvertToDouble(held);
  } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::optional<std::string>>) {
    if (held.is_null()) return T{};
    if (held.is_array() || held.is_object()) detail::ThrowInvalidCast(held, "a text");
    return T(detail::ConvertToText(held));
  } else {
    static_assert(std::is_class_v<T> && !std::is_enum_v<T>, "read enumerations through their number type");
    if (held.is_null()) return defaultValue;
    if (held.is_string()) return ObjectUtils::FromJson<T>(held.get_ref<const std::string&>(), std::move(defaultValue));
    if (held.is_object() || (held.is_array() && detail::IsVector<T>::value)) {
      T value{};
      ReadJson(held, value);
      return value;
    }
    detail::ThrowInvalidCast(held, detail::IsVector<T>::value ? "a list" : "a record");
  }
}

}  // namespace tovak::game
