/*
 * Implements the typed reads of a ConfigValue over the JSON value it holds. Each read first tries
 * the matching JSON kinds, then a text that parses completely as the asked type, and otherwise
 * ends in Refuse, which throws with a shortened copy of the value. The numeric reads share the
 * same preparation of text: Trim, StripPlus, then from_chars, which ignores the locale.
 */
#include "sdk/remoteconfig/config_value.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace tovak::sdk::remoteconfig {
namespace {

// Returns a view into the argument, so the text must outlive it. A text of blanks only gives an
// empty view, which the numeric reads refuse.
std::string_view Trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  const size_t begin = text.find_first_not_of(kSpace);
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(kSpace) - begin + 1);
}

std::string Shown(const nlohmann::json& raw) {
  // NOTE: replace, not throw, on invalid UTF-8: this text only goes into an error message.
  std::string text = raw.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  constexpr size_t kLimit = 80;
  // Keeps a large model from filling the message: 80 bytes, then "...".
  if (text.size() > kLimit) text = text.substr(0, kLimit) + "...";
  return text;
}

[[noreturn]] void Refuse(const nlohmann::json& raw, const char* what) {
  throw std::invalid_argument("Remote config value " + Shown(raw) + " is not " + what);
}

// from_chars takes no '+': drop one, but not in front of another sign.
bool StripPlus(std::string_view& text) {
  if (text.empty() || text.front() != '+') return true;
  text.remove_prefix(1);
  // "+5" becomes "5". "+-5" is refused here, since from_chars would read the remaining "-5" as a
  // number. A lone "+" becomes empty, which the callers refuse.
  return text.empty() || (text.front() != '-' && text.front() != '+');
}

// Only text is folded, and only A to Z, so word must be given in lower case.
bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = (text[i] >= 'A' && text[i] <= 'Z') ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != word[i]) return false;
  }
  return true;
}

}  // namespace

std::string ConfigValue::StringValue() const {
  if (raw_.is_string()) return raw_.get<std::string>();
  return raw_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

int64_t ConfigValue::LongValue() const {
  // is_number_integer() is also true for unsigned numbers, which need the range check below before
  // they are cast.
  if (raw_.is_number_integer() && !raw_.is_number_unsigned()) return raw_.get<int64_t>();
  if (raw_.is_number_unsigned()) {
    const auto value = raw_.get<uint64_t>();
    if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      throw std::overflow_error("Remote config value " + Shown(raw_) + " does not fit 64 bits");
    return static_cast<int64_t>(value);
  }
  if (raw_.is_number_float()) {
    // The range is tested before the cast because converting a double outside int64_t is
    // undefined. 3.0 gives 3; 2.5 is refused, and so is a number that is too large.
    const double value = raw_.get<double>();
    // 2^63 is exact as a double; anything from there up does not fit.
    if (std::isfinite(value) && value == std::trunc(value) && value >= -9223372036854775808.0 &&
        value < 9223372036854775808.0)
      return static_cast<int64_t>(value);
    Refuse(raw_, "a whole number");
  }
  if (raw_.is_string()) {
    std::string_view text = Trim(raw_.get_ref<const std::string&>());
    if (!StripPlus(text)) Refuse(raw_, "a whole number");
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range)
      throw std::overflow_error("Remote config value " + Shown(raw_) + " does not fit 64 bits");
    // Parsing must use up the whole text: for "0.25" it stops at the point, so the text is refused
    // rather than read as 0.
    if (error == std::errc() && end == text.data() + text.size() && !text.empty()) return value;
  }
  Refuse(raw_, "a whole number");
}

bool ConfigValue::BooleanValue() const {
  if (raw_.is_boolean()) return raw_.get<bool>();
  // Numbers in text form are not taken as booleans: the number 12 is true, but the text "12" is
  // refused.
  if (raw_.is_number()) return raw_.get<double>() != 0.0;
  if (raw_.is_string()) {
    const std::string_view text = Trim(raw_.get_ref<const std::string&>());
    if (EqualsIgnoringCase(text, "true")) return true;
    if (EqualsIgnoringCase(text, "false")) return false;
  }
  Refuse(raw_, "true or false");
}

double ConfigValue::DoubleValue() const {
  if (raw_.is_number()) return raw_.get<double>();
  if (raw_.is_string()) {
    std::string_view text = Trim(raw_.get_ref<const std::string&>());
    if (!StripPlus(text)) Refuse(raw_, "a number");
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts "inf" and "nan", so the finite check is what refuses them.
    if (error == std::errc() && end == text.data() + text.size() && !text.empty() && std::isfinite(value))
      return value;
  }
  Refuse(raw_, "a number");
}

std::vector<uint8_t> ConfigValue::ByteArrayValue() const {
  const std::string text = StringValue();
  return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace tovak::sdk::remoteconfig
