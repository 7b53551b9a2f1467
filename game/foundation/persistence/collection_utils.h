#pragma once
// CollectionUtils: typed reads from JSON dictionaries with conversion and fallback. Stateless.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/debug.h"
#include "game/foundation/persistence/object_utils.h"

namespace tovak::game {

class CollectionUtils {
 public:
  CollectionUtils() = delete;

  // The value converted to TResult, or fallback when it does not convert: numbers between numeric types
  // (in range; a fraction to an integer rounds half to even), numeric and boolean texts (surrounding
  // blanks allowed), booleans to 1/0 and numbers to booleans (non-zero), values to texts; class types
  // read from JSON objects and arrays.
  template <class TResult>
  static TResult TryConvert(const nlohmann::json& value, TResult fallback);

  // Reads `key` of a JSON object: defaultValue when the key is missing (or source is no object); a text
  // read as a class type is parsed as JSON (ObjectUtils::FromJson: defaultValue when it gives nothing, and
  // with a warning line when the text cannot be read); anything else through TryConvert. Fails only for a
  // null source: std::invalid_argument naming "source".
  template <class TResult>
  static TResult TryGetVariable(const nlohmann::json& source, std::string_view key, TResult defaultValue);

 private:
  static std::optional<int64_t> ParseInteger(std::string_view text);
  static std::optional<uint64_t> ParseUnsigned(std::string_view text);
  static std::optional<double> ParseFloating(std::string_view text);
  static std::optional<bool> ParseBoolean(std::string_view text);
  static std::optional<double> RoundHalfToEven(double value);
  static std::string NumberText(const nlohmann::json& value);

  template <class I, class V>
  static std::optional<I> InRange(V value) {
    if constexpr (std::is_floating_point_v<V>) {
      // NOTE: compare against powers of two: the largest 64-bit integers do not survive a trip to double.
      const double upper = std::ldexp(1.0, std::numeric_limits<I>::digits);
      const double lower = std::is_signed_v<I> ? -upper : 0.0;
      if (!(value >= lower && value < upper)) return std::nullopt;
      return static_cast<I>(value);
    } else if (std::in_range<I>(value)) {
      return static_cast<I>(value);
    } else {
      return std::nullopt;
    }
  }
};

template <class TResult>
TResult CollectionUtils::TryConvert(const nlohmann::json& value, TResult fallback) {
  using nlohmann::json;
  if constexpr (std::is_same_v<TResult, json>) {
    return value;
  } else if constexpr (std::is_same_v<TResult, bool>) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number_integer()) return value.get<int64_t>() != 0;
    if (value.is_number_unsigned()) return value.get<uint64_t>() != 0;
    if (value.is_number_float()) return value.get<double>() != 0.0;
    if (value.is_string()) return ParseBoolean(value.get_ref<const std::string&>()).value_or(fallback);
    return fallback;
  } else if constexpr (std::is_integral_v<TResult>) {
    std::optional<TResult> converted;
    if (value.is_boolean()) converted = static_cast<TResult>(value.get<bool>() ? 1 : 0);
    else if (value.is_number_unsigned()) converted = InRange<TResult>(value.get<uint64_t>());
    else if (value.is_number_integer()) converted = InRange<TResult>(value.get<int64_t>());
    else if (value.is_number_float()) {
      if (std::optional<double> rounded = RoundHalfToEven(value.get<double>())) converted = InRange<TResult>(*rounded);
    } else if (value.is_string()) {
      const std::string& text = value.get_ref<const std::string&>();
      if constexpr (std::is_unsigned_v<TResult>) {
        if (std::optional<uint64_t> parsed = ParseUnsigned(text)) converted = InRange<TResult>(*parsed);
      } else {
        if (std::optional<int64_t> parsed = ParseInteger(text)) converted = InRange<TResult>(*parsed);
      }
    }
    return converted.value_or(fallback);
  } else if constexpr (std::is_floating_point_v<TResult>) {
    if (value.is_boolean()) return value.get<bool>() ? TResult(1) : TResult(0);
    if (value.is_number()) return static_cast<TResult>(value.get<double>());
    if (value.is_string()) {
      if (std::optional<double> parsed = ParseFloating(value.get_ref<const std::string&>()))
        return static_cast<TResult>(*parsed);
    }
    return fallback;
  } else if constexpr (std::is_same_v<TResult, std::string>) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
    if (value.is_number()) return NumberText(value);
    return fallback;
  } else {
    if (!value.is_object() && !value.is_array()) return fallback;
    try {
      return value.get<TResult>();
    } catch (const std::exception&) {
      return fallback;
    }
  }
}

template <class TResult>
TResult CollectionUtils::TryGetVariable(const nlohmann::json& source, std::string_view key, TResult defaultValue) {
  if (source.is_null()) throw std::invalid_argument("Value cannot be null. (Parameter 'source')");
  if (!source.is_object()) return defaultValue;
  const auto found = source.find(key);
  if (found == source.end()) return defaultValue;
  constexpr bool kClassType = std::is_class_v<TResult> && !std::is_same_v<TResult, std::string> &&
                              !std::is_same_v<TResult, nlohmann::json>;
  if constexpr (kClassType) {
    if (found->is_string()) {
      try {
        return ObjectUtils::FromJson<TResult>(found->get_ref<const std::string&>(), defaultValue);
      } catch (const std::invalid_argument& e) {
        engine::Debug::LogWarning("CollectionUtils.TryGetVariable: \"" + std::string(key) + "\": " + e.what());
        return defaultValue;
      }
    }
  }
  return TryConvert<TResult>(*found, std::move(defaultValue));
}

}  // namespace tovak::game
