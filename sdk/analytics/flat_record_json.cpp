#include "sdk/analytics/flat_record_json.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/json_text.h"

namespace tovak::sdk::analytics {
namespace {

// The length of the well-formed UTF-8 sequence at `at`, or 0 when it is not one (overlong forms,
// surrogates and code points past U+10FFFF included).
size_t SequenceLength(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  return length;
}

// The quoted text, when it is well-formed UTF-8; false (and nothing written) when it is not.
bool AppendString(std::string_view text, std::string& out) {
  for (size_t i = 0; i < text.size();) {
    const size_t length = SequenceLength(text, i);
    if (length == 0) return false;
    i += length;
  }
  engine::AppendJsonQuoted(out, text);
  return true;
}

void AppendInteger(int64_t value, std::string& out) { engine::AppendJsonInteger(out, value); }

void AppendReal(double value, std::string& out) {
  if (!std::isfinite(value)) {
    out += "null";  // as the JSON object writes a number that JSON cannot hold
    return;
  }
  std::array<char, 64> digits{};
  // The JSON library's own shortest round-trip form ("2.5", "100.0", "1e+16"), so both writings agree.
  const char* end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), value);
  out.append(digits.data(), static_cast<size_t>(end - digits.data()));
}

}  // namespace

bool AppendJson(const FlatRecord& record, std::string& out) {
  const size_t start = out.size();
  out += '{';
  bool first = true;
  for (const FlatRecord::Field& field : record.Fields()) {
    if (field.kind == FlatRecord::Kind::EndObject) {
      out += '}';
      first = false;
      continue;
    }
    if (!first) out += ',';
    first = false;
    if (!AppendString(field.key, out)) {
      out.resize(start);
      return false;
    }
    out += ':';
    switch (field.kind) {
      case FlatRecord::Kind::Text:
        if (!AppendString(field.text, out)) {
          out.resize(start);
          return false;
        }
        break;
      case FlatRecord::Kind::Integer: AppendInteger(field.integer, out); break;
      case FlatRecord::Kind::Real: AppendReal(field.real, out); break;
      case FlatRecord::Kind::BeginObject:
        out += '{';
        first = true;
        break;
      case FlatRecord::Kind::EndObject: break;
    }
  }
  out += '}';
  return true;
}

}  // namespace tovak::sdk::analytics
