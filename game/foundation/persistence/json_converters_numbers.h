#pragma once
// Number reading and writing shared by the JSON readers and the legacy prefs forms, with the invariant
// (culture-independent) rules: integers as [white space][sign]digits[white space], rounding
// half to even, no undefined casts (a value out of range is refused, never wrapped).

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace tovak::game::numbers {

// The white space that number parsing skips around a number.
bool IsNumberSpace(char c);
std::string_view TrimNumberSpace(std::string_view text);

// The magnitude and sign of an integer text, or nothing when it is no integer or exceeds 64 bits.
struct IntegerText {
  bool negative = false;
  uint64_t magnitude = 0;
};
std::optional<IntegerText> ParseIntegerDigits(std::string_view text);

template <class T>
  requires std::is_integral_v<T>
std::optional<T> FromMagnitude(const IntegerText& parsed) {
  using Limits = std::numeric_limits<T>;
  if (parsed.negative) {
    if (parsed.magnitude == 0) return T{0};
    if constexpr (std::is_unsigned_v<T>) {
      return std::nullopt;
    } else {
      const uint64_t limit = static_cast<uint64_t>(-(static_cast<int64_t>(Limits::min()) + 1)) + 1;
      if (parsed.magnitude > limit) return std::nullopt;
      return static_cast<T>(-static_cast<int64_t>(parsed.magnitude - 1) - 1);
    }
  }
  if (parsed.magnitude > static_cast<uint64_t>(Limits::max())) return std::nullopt;
  return static_cast<T>(parsed.magnitude);
}

// An integer text ("  -12 "), or nothing when it is no integer or out of T's range.
template <class T>
  requires std::is_integral_v<T>
std::optional<T> ParseInteger(std::string_view text) {
  const std::optional<IntegerText> parsed = ParseIntegerDigits(text);
  if (!parsed) return std::nullopt;
  return FromMagnitude<T>(*parsed);
}

// A decimal text with optional fraction and exponent ("  -1.5e3 "). Too large gives +-infinity and too
// small gives zero; nothing for anything else.
std::optional<double> ParseDouble(std::string_view text);

// Rounds to the nearest integer, halves to the even one.
double RoundHalfEven(double value);

// A double as an integer of type T: half-to-even rounding, nothing when the rounded
// value (or NaN) does not fit T.
template <class T>
  requires std::is_integral_v<T>
std::optional<T> RoundToInteger(double value) {
  const double rounded = RoundHalfEven(value);
  // Both bounds are powers of two, exact in a double: [min, max + 1).
  const double low = static_cast<double>(std::numeric_limits<T>::min());
  const double high = static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
  if (!(rounded >= low && rounded < high)) return std::nullopt;
  return static_cast<T>(rounded);
}

// A double narrowed to the nearest float; beyond the float range +-infinity.
float ToFloat(double value);

// The JSON number that reads back as exactly this float through a double: its shortest decimal form
// where that survives the double, else the float's exact value.
double FloatForJson(float value);

// A double's invariant text: the shortest round-trip digits, fixed
// notation for decimal exponents -5 < e < 15, else "d.dddE+XX"; "NaN", "Infinity", "-Infinity".
std::string InvariantText(double value);

}  // namespace tovak::game::numbers
