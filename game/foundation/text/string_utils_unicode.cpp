/*
 * Converts text between UTF-8 and UTF-16 through ICU, and tests and trims characters by Unicode
 * category.
 */
#include "game/foundation/text/string_utils_unicode.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace tovak::game::unicode {

std::u16string ToUtf16(std::string_view utf8) {
  icu::UnicodeString text =
      icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  return std::u16string(text.getBuffer(), static_cast<size_t>(text.length()));
}

std::string ToUtf8(std::u16string_view utf16) {
  // false says the view need not end in NUL. The alias copies nothing, so the caller's units must
  // stay in place until toUTF8String is done.
  icu::UnicodeString text(false, utf16.data(), static_cast<int32_t>(utf16.size()));  // read-only alias
  std::string out;
  text.toUTF8String(out);
  return out;
}

std::string ToUtf8(char32_t codePoint) {
  std::string out;
  icu::UnicodeString(static_cast<UChar32>(codePoint)).toUTF8String(out);
  return out;
}

bool IsWhiteSpace(char32_t c) {
  if (c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0) return true;
  // The checks above cover all white space below 0x100, so common text needs no ICU lookup.
  if (c < 0x100) return false;
  int8_t type = u_charType(static_cast<UChar32>(c));
  return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

bool IsLower(char32_t c) { return u_charType(static_cast<UChar32>(c)) == U_LOWERCASE_LETTER; }

std::u16string_view Trim(std::u16string_view text) {
  // Testing single UTF-16 units is enough: surrogates have a category of their own, so half a pair
  // is not taken for white space.
  size_t start = 0;
  while (start < text.size() && IsWhiteSpace(text[start])) ++start;
  return TrimEnd(text.substr(start));
}

std::u16string_view TrimEnd(std::u16string_view text) {
  size_t end = text.size();
  while (end > 0 && IsWhiteSpace(text[end - 1])) --end;
  return text.substr(0, end);
}

}  // namespace tovak::game::unicode
