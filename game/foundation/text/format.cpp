/*
 * Builds the output in one left-to-right scan of the pattern: plain characters are copied, doubled
 * braces become one, and each item is parsed, converted by FormatValue and padded to its width. A
 * single cursor, `pos`, is passed by reference to the small readers, which advance it or throw.
 * The text grows in a local string, so a failure leaves the caller with an exception and no
 * partial result.
 */
#include "game/foundation/text/format.h"

#include "game/foundation/text/format_number.h"

namespace tovak::game {
namespace {

// An item's index and width stay below these; a larger one makes the pattern malformed.
constexpr size_t kMaxIndex = 1'000'000;
constexpr size_t kMaxWidth = 1'000'000;

// Inherits the call operators of several lambdas, which makes them one visitor with an overload
// for each type in the variant.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The position is a byte offset, which differs from a character count once the pattern holds
// non-ASCII text.
[[noreturn]] void Malformed(std::string_view pattern, size_t at) {
  throw FormatError("Invalid format pattern at position " + std::to_string(at) + ": '" + std::string(pattern) + "'");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Width counts UTF-16 code units: a character outside the basic plane counts twice.
size_t Utf16Length(std::string_view text) {
  // Continuation bytes (10xxxxxx) add nothing: a two-byte letter counts 1, a four-byte character 1
  // + 1 = 2.
  size_t length = 0;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) ++length;  // a lead byte starts a code point
    if (byte >= 0xF0) ++length;           // outside the BMP: a surrogate pair
  }
  return length;
}

void SkipSpaces(std::string_view pattern, size_t& pos) {
  while (pos < pattern.size() && pattern[pos] == ' ') ++pos;
}

size_t ReadNumber(std::string_view pattern, size_t& pos, size_t limit) {
  // At least one digit is required here, so "{}" and "{ 0}" are both malformed.
  if (pos >= pattern.size() || !IsDigit(pattern[pos])) Malformed(pattern, pos);
  size_t value = 0;
  while (pos < pattern.size() && IsDigit(pattern[pos])) {
    value = value * 10 + static_cast<size_t>(pattern[pos] - '0');
    // Checking after each digit keeps `value` below the limit before the next multiplication, so a
    // long run of digits cannot overflow.
    if (value >= limit) Malformed(pattern, pos);
    ++pos;
  }
  return value;
}

}  // namespace

std::string FormatValue(const FormatArg& value, std::string_view format, const Culture& culture) {
  return std::visit(
      Overloaded{
          [](std::monostate) { return std::string(); },
          [&](int64_t v) {
            // Negating in unsigned arithmetic also works for the lowest int64_t, whose magnitude
            // 2^63 has no signed counterpart.
            uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
            return format_detail::FormatInteger(magnitude, v < 0, format, culture);
          },
          [&](uint64_t v) { return format_detail::FormatInteger(v, false, format, culture); },
          [&](double v) { return format_detail::FormatDouble(v, format, culture); },
          [&](float v) { return format_detail::FormatSingle(v, format, culture); },
          [](bool v) { return std::string(v ? "True" : "False"); },
          [](const std::string& v) { return v; },
      },
      value.value());
}

std::string Format(std::string_view pattern, const std::vector<FormatArg>& args, const Culture& culture) {
  std::string out;
  out.reserve(pattern.size() + 16);
  size_t pos = 0;
  while (pos < pattern.size()) {
    char ch = pattern[pos];
    if (ch == '}') {
      if (pos + 1 < pattern.size() && pattern[pos + 1] == '}') {
        out += '}';
        pos += 2;
        continue;
      }
      Malformed(pattern, pos);
    }
    if (ch != '{') {
      out += ch;
      ++pos;
      continue;
    }
    // Tested before an item is parsed, so "{{0}}" yields the text "{0}" and uses no argument.
    if (pos + 1 < pattern.size() && pattern[pos + 1] == '{') {
      out += '{';
      pos += 2;
      continue;
    }

    ++pos;
    size_t index = ReadNumber(pattern, pos, kMaxIndex);
    // Spaces may follow the index, the comma and the width, but not precede the index.
    SkipSpaces(pattern, pos);
    size_t width = 0;
    bool leftAligned = false;
    if (pos < pattern.size() && pattern[pos] == ',') {
      ++pos;
      SkipSpaces(pattern, pos);
      if (pos < pattern.size() && pattern[pos] == '-') {
        leftAligned = true;
        ++pos;
      }
      width = ReadNumber(pattern, pos, kMaxWidth);
      SkipSpaces(pattern, pos);
    }
    std::string_view itemFormat;
    if (pos < pattern.size() && pattern[pos] == ':') {
      size_t start = ++pos;
      // NOTE: the item's format runs to the first '}'; a '{' inside it is an error.
      while (pos < pattern.size() && pattern[pos] != '}') {
        if (pattern[pos] == '{') Malformed(pattern, pos);
        ++pos;
      }
      itemFormat = pattern.substr(start, pos - start);
    }
    // Catches both an item that never closes and stray characters, as in "{0x}".
    if (pos >= pattern.size() || pattern[pos] != '}') Malformed(pattern, pos);
    ++pos;

    // Checked once the item has parsed, so a malformed item is reported as such even if its index
    // is also too large.
    if (index >= args.size()) {
      throw FormatError("Index (zero based) must be greater than or equal to zero and less than the size of the "
                        "argument list.");
    }
    std::string text = FormatValue(args[index], itemFormat, culture);
    // The width is a minimum and longer text is never cut: "{0,6}" of 42 gives four spaces and
    // "42", "{0,-6}" puts the spaces after it.
    size_t length = Utf16Length(text);
    if (!leftAligned && length < width) out.append(width - length, ' ');
    out += text;
    if (leftAligned && length < width) out.append(width - length, ' ');
  }
  return out;
}

}  // namespace tovak::game
