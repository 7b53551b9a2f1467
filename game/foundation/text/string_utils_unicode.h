#pragma once
// UTF-8 <-> UTF-16 and the character classes of the platform's text, for the text helpers, which count
// UTF-16 code units. Thread-safe.

#include <string>
#include <string_view>

namespace tovak::game::unicode {

// Invalid UTF-8 becomes U+FFFD.
std::u16string ToUtf16(std::string_view utf8);
// NOTE: a lone surrogate (a text cut inside a pair) becomes U+FFFD, since UTF-8 cannot hold it.
std::string ToUtf8(std::u16string_view utf16);
std::string ToUtf8(char32_t codePoint);

inline bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
inline bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The platform's white space (also what "\s" matches in its patterns): U+0009-U+000D, U+0085 and the
// space, line and paragraph separators.
bool IsWhiteSpace(char32_t c);
// General category Ll.
bool IsLower(char32_t c);

// Trims white space at both ends (at the end only).
std::u16string_view Trim(std::u16string_view text);
std::u16string_view TrimEnd(std::u16string_view text);

}  // namespace tovak::game::unicode
