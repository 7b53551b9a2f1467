/*
 * Parses and formats numbers, checks and trims splitter text, and counts a value up or down over
 * several frames. The number parsers share one path: Trim removes blanks, WithoutPlus removes a
 * plus sign, and from_chars must consume all that is left, so bad text gives an empty optional
 * instead of an exception. CountTo is a coroutine that reports through a callback before each wait
 * for a frame and once more at the end.
 */
#include "game/foundation/enumerable_utils.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/async/awaitables.h"
#include "engine/core/time.h"

namespace tovak::game {
namespace {

// The length of the UTF-8 sequence a lead byte starts; 0 for a byte no sequence starts with.
size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  // The high bits of the lead byte give the length: 0xC3 & 0xE0 is 0xC0, so 0xC3 starts a sequence
  // of two bytes. A continuation byte such as 0xA9 matches none of the masks and ends at 0.
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

// Drops one leading '+'; nothing for a text that then starts with another sign.
std::optional<std::string_view> WithoutPlus(std::string_view text) {
  // from_chars takes a leading '-' but no '+', so the plus is removed here. The second sign check
  // is needed because "+-5" would otherwise be read as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Two's-complement addition, as the counter's 64-bit arithmetic wraps instead of trapping.
int64_t WrapAdd(int64_t a, int64_t b) {
  // Signed overflow is undefined in C++, while unsigned addition wraps, so the sum is made on
  // unsigned values.
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

}  // namespace

void EnumerableUtils::CheckSplitter(std::string_view splitter) {
  // The empty test must come first, as front() needs a character. "é" passes with two bytes and a
  // lead length of 2; "ab" throws because its lead length is 1 and its size 2.
  if (splitter.empty() || Utf8Length(static_cast<unsigned char>(splitter.front())) != splitter.size())
    throw std::invalid_argument("String must be exactly one character long.");
}

std::string EnumerableUtils::TrimEndAll(std::string text, std::string_view splitter) {
  // The splitter must not be empty: an empty one would match on every pass without shortening the
  // text. With "," the text "a,b,," becomes "a,b".
  while (text.size() >= splitter.size() && text.compare(text.size() - splitter.size(), splitter.size(), splitter) == 0)
    text.resize(text.size() - splitter.size());
  return text;
}

engine::Task<void> EnumerableUtils::CountTo(int64_t current, int64_t changeAmount,
                                            std::function<void(int64_t, int64_t)> onValueUpdate, float targetTime,
                                            engine::CancellationToken token) {
  auto update = [&](int64_t shown, int64_t remaining) {
    if (onValueUpdate) onValueUpdate(shown, remaining);
  };
  if (changeAmount == 0) {
    // Nothing to count: the value is reported once, without waiting for a frame.
    update(current, 0);
    co_return;
  }
  const float change = static_cast<float>(changeAmount);
  const double lowest = static_cast<double>(std::min<int64_t>(0, changeAmount));
  const double highest = static_cast<double>(std::max<int64_t>(0, changeAmount));
  // Starting from 0 makes the first report show the unchanged value with the whole change
  // remaining.
  float passed = 0;
  // NOTE: `!(passed < targetTime)` also ends at once for a NaN target time.
  while (passed < targetTime) {
    // Single-precision, as the shown values are quoted from it; kept inside the change so the cast is safe.
    const float share = passed / targetTime * change;
    // The cast drops the fraction towards zero. With a change of 10 and a target time of 2, a
    // passed time of 0.5 gives a share of 2.5, so 2 is counted and 8 remain.
    const int64_t counted = static_cast<int64_t>(std::clamp(static_cast<double>(share), lowest, highest));
    update(WrapAdd(current, counted), WrapAdd(changeAmount, -counted));
    auto frame = engine::NextFrame(token);
    co_await frame;
    passed += engine::Time::deltaTime();
  }
  // The last report uses the integer change itself, so it carries no rounding from the float. For
  // a zero or negative target time it is the only one.
  update(WrapAdd(current, changeAmount), 0);
}

std::optional<int64_t> CollectionUtils::ParseInteger(std::string_view text) {
  const std::optional<std::string_view> digits = WithoutPlus(Trim(text));
  if (!digits) return std::nullopt;
  text = *digits;
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both tests are needed: the error covers text without digits and values outside 64 bits, the
  // end position covers trailing characters as in "12a".
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<uint64_t> CollectionUtils::ParseUnsigned(std::string_view text) {
  const std::optional<std::string_view> digits = WithoutPlus(Trim(text));
  // WithoutPlus never returns an empty text, so front() is valid here. Any minus is refused, even
  // in "-0".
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

std::optional<double> CollectionUtils::RoundHalfToEven(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double floor = std::floor(value);
  const double diff = value - floor;
  if (diff < 0.5) return floor;
  if (diff > 0.5) return floor + 1;
  // A tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. For -2.5 the floor is -3 and
  // fmod returns -1, so the test compares with 0, which works for both signs, and the result is
  // -2.
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

std::string CollectionUtils::NumberText(const nlohmann::json& value) {
  // The unsigned test must come first, because is_number_integer() is also true for unsigned
  // numbers, and a value above the int64_t range would not survive the second branch.
  if (value.is_number_unsigned()) return std::to_string(value.get<uint64_t>());
  if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
  return FormatValue(FormatArg(value.get<double>()));
}

}  // namespace tovak::game
