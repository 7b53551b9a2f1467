#pragma once
// Pieces of JSON text written straight into a kept buffer, for writers that must not allocate per
// record: a string's quoted form and a whole number. The string's bytes are taken as they are (its
// UTF-8 is the caller's to check); quotes, backslashes and control characters are escaped, the short
// forms where JSON has one and \u00XX otherwise, as the JSON library writes them.

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace tovak::engine {

inline void AppendJsonQuoted(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          const auto code = static_cast<unsigned char>(c);
          const char escaped[] = {'\\', 'u', '0', '0', kHex[code >> 4], kHex[code & 0xF]};
          out.append(escaped, sizeof escaped);
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

inline void AppendJsonInteger(std::string& out, int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

}  // namespace tovak::engine
