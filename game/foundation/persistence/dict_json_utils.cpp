/*
 * Turns outside text into JSON values, converts single JSON values to C++ types and pretty-prints
 * JSON text. Parse screens the text before the parser sees it. The functions in detail do the
 * conversions behind TryToGetOrDefault: they throw on a value that does not fit, and that template
 * catches the exception, logs it and returns the default. Integers take two steps, first to sign
 * and 64-bit magnitude here, then to the width of the target type in the header. Nothing here
 * keeps state between calls.
 */
#include "game/foundation/persistence/dict_json_utils.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace tovak::game {

namespace {

// Counts bracket depth outside texts, so that a hostile text is refused before the parser builds it.
bool WithinDepth(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inText = false;
  bool escaped = false;
  for (const char c : text) {
    if (inText) {
      // The character after a backslash is skipped whatever it is, so an escaped quote does not
      // end the text.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inText = false;
      }
    } else if (c == '"') {
      inText = true;
    } else if (c == '{' || c == '[') {
      // The depth is raised before the test: with a limit of 512, the 512th nested bracket passes
      // and the 513th is refused.
      if (++depth > maxDepth) return false;
    } else if (c == '}' || c == ']') {
      // Bracket kinds are not matched and the depth may fall below zero; the parser that runs
      // afterwards refuses such text.
      --depth;
    }
  }
  return true;
}

// Tells digits that are too large from text that is no integer at all; ConvertToIntegerText needs
// this once parsing has failed.
bool IsIntegerSyntax(std::string_view text) {
  text = numbers::TrimNumberSpace(text);
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  // all_of is true for an empty range, so a blank text or a lone sign must be ruled out first.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view KindName(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::array: return "a list";
    case nlohmann::json::value_t::string: return "a text";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::null: return "null";
    default: return "a number";
  }
}

}  // namespace

std::optional<nlohmann::json> DictJsonUtils::Parse(std::string_view text) {
  if (text.find('\0') != std::string_view::npos || !WithinDepth(text, kMaxDepth)) return std::nullopt;
  try {
    // With exceptions off, a syntax error comes back as a discarded value, which has to be tested
    // before the value is used.
    nlohmann::json value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
  } catch (const std::exception&) {
    return std::nullopt;  // out of memory on a huge text: no value either
  }
}

std::string DictJsonUtils::ToBeautyJSON(std::string_view str) {
  std::string out;
  out.reserve(str.size() * 2);
  int level = 0;
  bool inText = false;
  // Reads level at the moment of the call, so each bracket case must change level before calling
  // it.
  const auto newLine = [&] {
    out += '\n';
    for (int i = 0; i < std::min(level, kMaxBeautyIndent); ++i) out += INDENT_STRING;
  };
  for (size_t i = 0; i < str.size(); ++i) {
    const char c = str[i];
    if (c == '"') {
      // A quote opens or closes a text only after an even number of backslashes. One backslash
      // escapes the quote, while two form an escaped backslash and leave the quote active.
      size_t backslashes = 0;
      while (backslashes < i && str[i - 1 - backslashes] == '\\') ++backslashes;
      if (backslashes % 2 == 0) inText = !inText;
      out += c;
      continue;
    }
    if (inText) {
      out += c;
      continue;
    }
    switch (c) {
      case '{':
      case '[':
        out += c;
        ++level;
        newLine();
        break;
      case '}':
      case ']':
        // NOTE: an unbalanced close bracket would take the level below zero; it stays at zero instead.
        level = std::max(level - 1, 0);
        // The level is already lowered here, so the close bracket lines up with the line that
        // opened it.
        newLine();
        out += c;
        break;
      case ',':
        out += c;
        newLine();
        break;
      case ':':
        out += ": ";
        break;
      default:
        out += c;
    }
  }
  return out;
}

namespace detail {

// ConvertToInteger ends here both for a value beyond 64 bits and for one that only exceeds its own
// type.
void ThrowOverflow(std::string_view typeName) {
  throw std::out_of_range("Value was either too large or too small for an " + std::string(typeName) + ".");
}

void ThrowInvalidCast(const nlohmann::json& value, std::string_view typeName) {
  throw std::invalid_argument("Unable to cast " + std::string(KindName(value)) + " to " + std::string(typeName) + ".");
}

bool ConvertToBoolean(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::boolean:
      return value.get<bool>();
    case nlohmann::json::value_t::number_integer:
      return value.get<int64_t>() != 0;
    case nlohmann::json::value_t::number_unsigned:
      return value.get<uint64_t>() != 0;
    case nlohmann::json::value_t::number_float:
      return value.get<double>() != 0.0;  // NaN is true: only zero is false
    case nlohmann::json::value_t::string: {
      std::string text(numbers::TrimNumberSpace(value.get_ref<const std::string&>()));
      // The parameter is unsigned char because std::tolower is undefined for negative values other
      // than EOF, which a plain char may hold for non-ASCII bytes.
      std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
      if (text == "true") return true;
      if (text == "false") return false;
      throw std::invalid_argument("String '" + value.get<std::string>() + "' was not recognized as a valid Boolean.");
    }
    default:
      // ThrowInvalidCast is declared noreturn, so no return value is needed after it.
      ThrowInvalidCast(value, "a boolean");
  }
}

double ConvertToDouble(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::boolean:
      return value.get<bool>() ? 1.0 : 0.0;
    case nlohmann::json::value_t::number_integer:
      return static_cast<double>(value.get<int64_t>());
    case nlohmann::json::value_t::number_unsigned:
      return static_cast<double>(value.get<uint64_t>());
    case nlohmann::json::value_t::number_float:
      return value.get<double>();
    case nlohmann::json::value_t::string:
      if (const auto parsed = numbers::ParseDouble(value.get_ref<const std::string&>())) return *parsed;
      throw std::invalid_argument("Input string was not in a correct format.");
    default:
      ThrowInvalidCast(value, "a number");
  }
}

std::string ConvertToText(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::string:
      return value.get<std::string>();
    case nlohmann::json::value_t::boolean:
      return value.get<bool>() ? "True" : "False";
    case nlohmann::json::value_t::number_integer:
      return std::to_string(value.get<int64_t>());
    case nlohmann::json::value_t::number_unsigned:
      return std::to_string(value.get<uint64_t>());
    case nlohmann::json::value_t::number_float:
      return numbers::InvariantText(value.get<double>());
    // Indent -1 keeps the result on one line, as in [1,2]. The replace handler substitutes invalid
    // UTF-8, where the default handler would throw.
    default:
      // A map or a list gives its JSON text.
      return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
}

std::optional<numbers::IntegerText> ConvertToIntegerText(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::boolean:
      return numbers::IntegerText{false, value.get<bool>() ? 1u : 0u};
    case nlohmann::json::value_t::number_integer: {
      const int64_t number = value.get<int64_t>();
      // Negating the smallest int64 directly would overflow. Adding 1 first gives -(2^63 - 1),
      // whose negation fits, and the last 1 is added back as unsigned, giving 2^63.
      return numbers::IntegerText{number < 0,
                                  number < 0 ? static_cast<uint64_t>(-(number + 1)) + 1 : static_cast<uint64_t>(number)};
    }
    case nlohmann::json::value_t::number_unsigned:
      return numbers::IntegerText{false, value.get<uint64_t>()};
    case nlohmann::json::value_t::number_float: {
      // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2.
      const double rounded = numbers::RoundHalfEven(value.get<double>());
      constexpr double kTwoTo64 = 18446744073709551616.0;
      // Written as a negated comparison so that NaN, for which every ordering test is false, is
      // refused too. Converting a double of 2^64 or more to uint64_t would be undefined.
      if (!(std::fabs(rounded) < kTwoTo64)) return std::nullopt;
      return numbers::IntegerText{rounded < 0, static_cast<uint64_t>(std::fabs(rounded))};
    }
    case nlohmann::json::value_t::string: {
      const std::string& text = value.get_ref<const std::string&>();
      if (auto parsed = numbers::ParseIntegerDigits(text)) return parsed;
      // Pure digits that failed to parse are reported as nothing, which the caller turns into an
      // overflow error; a text such as "abc" gets the format error below.
      if (IsIntegerSyntax(text)) return std::nullopt;
      throw std::invalid_argument("Input string was not in a correct format.");
    }
    default:
      ThrowInvalidCast(value, "an integer");
  }
}

}  // namespace detail

}  // namespace tovak::game
