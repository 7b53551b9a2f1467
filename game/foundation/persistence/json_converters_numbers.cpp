/*
 * Converts between text and numbers without consulting the locale, and rounds or narrows doubles.
 * Both parsers trim the ends, take one optional sign and then demand that the whole remainder
 * belongs to the number, so a bad text ends as an empty optional, not an exception. The range
 * check for a given integer type is left to the header templates: FromMagnitude judges what
 * ParseIntegerDigits collected, and RoundToInteger judges what RoundHalfEven returned. No state is
 * kept between calls.
 */
#include "game/foundation/persistence/json_converters_numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tovak::game::numbers {

bool IsNumberSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view TrimNumberSpace(std::string_view text) {
  while (!text.empty() && IsNumberSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsNumberSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The sign is kept apart from the magnitude so that one routine serves both INT64_MIN and
// UINT64_MAX. "-0" gives negative with magnitude 0, which FromMagnitude accepts even for unsigned
// types.
std::optional<IntegerText> ParseIntegerDigits(std::string_view text) {
  text = TrimNumberSpace(text);
  IntegerText parsed;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    parsed.negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<uint64_t>(c - '0');
    // Tests before multiplying, because unsigned overflow would wrap silently. With magnitude
    // 1844674407370955161, digit 5 still passes and gives UINT64_MAX, while digit 6 lowers the
    // limit to 1844674407370955160 and is refused.
    if (parsed.magnitude > (UINT64_MAX - digit) / 10) return std::nullopt;
    parsed.magnitude = parsed.magnitude * 10 + digit;
  }
  return parsed;
}

std::optional<double> ParseDouble(std::string_view text) {
  text = TrimNumberSpace(text);
  bool negative = false;
  // from_chars takes no leading '+', so the sign is removed here and applied again at the return.
  // A second sign, as in "--1", then fails for want of a digit.
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Digits, at most one point, then an optional exponent: checked here because from_chars also takes
  // "inf", "nan" and hexadecimal forms, which are no numbers here.
  size_t i = 0;
  size_t mantissaDigits = 0;
  bool nonZeroDigit = false;
  const auto readDigits = [&] {
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      nonZeroDigit = nonZeroDigit || text[i] != '0';
      ++mantissaDigits;
    }
  };
  readDigits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    readDigits();
  }
  // Counts digits on both sides of the point, so ".5" and "5." pass while "." and "e5" do not.
  if (mantissaDigits == 0) return std::nullopt;
  bool negativeExponent = false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negativeExponent = text[i++] == '-';
    const size_t exponentStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == exponentStart) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;

  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) {
    // from_chars leaves value untouched when out of range, so the direction comes from the scan:
    // "1e400" gives infinity, "1e-400" zero, and a mantissa of zeros stays zero whatever its
    // exponent.
    value = !nonZeroDigit || negativeExponent ? 0.0 : HUGE_VAL;
  } else if (error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

double RoundHalfEven(double value) {
  // Infinity minus its own floor would be NaN, so non-finite values leave early; RoundToInteger
  // refuses them by its range test.
  if (!std::isfinite(value)) return value;
  const double floor = std::floor(value);
  const double fraction = value - floor;
  if (fraction < 0.5) return floor;
  if (fraction > 0.5) return floor + 1.0;
  // An exact half goes to whichever neighbour is even: 2.5 has floor 2 and stays 2; -2.5 has floor
  // -3, which is odd, and becomes -2.
  return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

float ToFloat(double value) {
  // IEEE narrowing: rounds to nearest, and beyond the float range gives +-infinity.
  static_assert(std::numeric_limits<float>::is_iec559);
  return static_cast<float>(value);
}

double FloatForJson(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);
  char buffer[64];
  // to_chars on the float itself yields the fewest digits that identify it as a float: 0.1f
  // becomes "0.1", where a plain cast to double would print as 0.10000000149011612.
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  double shortest = 0;
  std::from_chars(buffer, result.ptr, shortest);
  // NOTE: a few floats (7.038531e-26 is one) do not survive their shortest text read as a double and
  // then narrowed; those are written with all the digits of their exact value.
  if (static_cast<float>(shortest) == value) return shortest;
  return static_cast<double>(value);
}

std::string InvariantText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific);
  const std::string_view scientific(buffer, static_cast<size_t>(result.ptr - buffer));
  // "-d.ddde+XX": split into sign, digits and exponent.
  const size_t e = scientific.find('e');
  std::string_view mantissa = scientific.substr(0, e);
  // The copy supplies the terminating NUL that atoi needs and a string_view lacks.
  const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());
  std::string sign;
  if (mantissa.front() == '-') {
    sign = "-";
    mantissa.remove_prefix(1);
  }
  std::string digits;
  for (const char c : mantissa)
    if (c != '.') digits += c;

  std::string text = sign;
  if (exponent > -5 && exponent < 15) {
    if (exponent < 0) {
      // -0.0001 has digits "1" and exponent -4, so three zeros follow the point.
      text += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else if (static_cast<size_t>(exponent) + 1 >= digits.size()) {
      // All digits lie before the point, so zeros fill up to the units place: 1e14 has one digit
      // and gets fourteen zeros.
      text += digits + std::string(static_cast<size_t>(exponent) + 1 - digits.size(), '0');
    } else {
      text += digits.substr(0, static_cast<size_t>(exponent) + 1) + "." + digits.substr(static_cast<size_t>(exponent) + 1);
    }
    return text;
  }
  text += digits.substr(0, 1);
  if (digits.size() > 1) text += "." + digits.substr(1);
  const int magnitude = exponent < 0 ? -exponent : exponent;
  text += exponent < 0 ? "E-" : "E+";
  // Pads the exponent to at least two digits: 0.00001 becomes "1E-05".
  if (magnitude < 10) text += '0';
  text += std::to_string(magnitude);
  return text;
}

}  // namespace tovak::game::numbers
