#pragma once
// UTF-8 and UTF-16 conversions for the UI's texts. Invalid input becomes U+FFFD.

#include <string>
#include <string_view>

namespace tovak::engine::utf {

// The code point at s[i]; i moves past it.
char32_t Decode(std::string_view s, size_t& i);
void Append(std::string& out, char32_t codePoint);
std::u16string ToUtf16(std::string_view utf8);
// A lone surrogate becomes U+FFFD.
std::string FromUtf16(std::u16string_view utf16);

inline bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace tovak::engine::utf
