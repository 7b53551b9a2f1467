/*
 * Holds the parsing, rounding and number printing behind CollectionUtils::TryConvert. The numeric
 * parsers trim blanks, drop one plus sign and must then use up the whole text; whatever does not
 * fit gives nullopt, which TryConvert turns into the caller's fallback.
 */
#include "game/foundation/persistence/collection_utils.h"

#include <cctype>
#include <charconv>

#include "game/foundation/text/format.h"

namespace tovak::game {
namespace {

// Drops one leading '+'; nothing for a text that then starts with another sign.
std::optional<std::string_view> WithoutPlus(std::string_view text) {
  // std::from_chars does not accept a leading '+', so it is removed here. The second sign test
  // keeps "+-5" from being read as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) return std::nullopt;
  }
  // Catches "" and a lone "+", and lets ParseUnsigned call front() on the result.
  if (text.empty()) return std::nullopt;
  return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<int64_t> CollectionUtils::ParseInteger(std::string_view text) {
  const std::optional<std::string_view> digits = WithoutPlus(Trim(text));
  if (!digits) return std::nullopt;
  text = *digits;
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Overflow sets the error code, while "12abc" stops early and leaves end short of the text; both
  // count as no number.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<uint64_t> CollectionUtils::ParseUnsigned(std::string_view text) {
  const std::optional<std::string_view> digits = WithoutPlus(Trim(text));
  if (!digits || digits->front() == '-') return std::nullopt;
  text = *digits;
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> CollectionUtils::ParseFloating(std::string_view text) {
  const std::optional<std::string_view> digits = WithoutPlus(Trim(text));
  if (!digits) return std::nullopt;
  text = *digits;
  // NOTE: from_chars would also read "inf" and "nan"; numeric texts here are digits only.
  for (char c : text)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == 'e' || c == 'E')) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<bool> CollectionUtils::ParseBoolean(std::string_view text) {
  text = Trim(text);
  auto equalsIgnoringCase = [&](std::string_view word) {
    if (text.size() != word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    return true;
  };
  if (equalsIgnoringCase("true")) return true;
  if (equalsIgnoringCase("false")) return false;
  return std::nullopt;
}

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. For -2.5 the floor is -3, which is
// odd, so the result is -2.
std::optional<double> CollectionUtils::RoundHalfToEven(double value) {
  // Infinity and NaN have no nearest integer.
  if (!std::isfinite(value)) return std::nullopt;
  const double floor = std::floor(value);
  const double diff = value - floor;
  if (diff < 0.5) return floor;
  if (diff > 0.5) return floor + 1;
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

std::string CollectionUtils::NumberText(const nlohmann::json& value) {
  // Must come first: is_number_integer is also true for unsigned values, and one above INT64_MAX
  // would come out wrong through int64_t.
  if (value.is_number_unsigned()) return std::to_string(value.get<uint64_t>());
  if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
  return FormatValue(FormatArg(value.get<double>()));
}

}  // namespace tovak::game
