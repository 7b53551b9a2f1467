/*
 * Appends JSON text to a caller's string, leaving what it already holds in place. Strings and
 * integers normally go to the engine's own writers, while doubles and whole values go through the
 * serialization code of nlohmann::json, so their digits match what dump gives.
 */
#include "game/foundation/persistence/json_text_writer.h"

#include <array>
#include <charconv>
#include <cmath>

#include "engine/core/json_text.h"

namespace tovak::game {

// Lets one serializer, built once, write into a different string on each Append.
struct JsonValueWriter::Output final : nlohmann::detail::output_adapter_protocol<char> {
  std::string* target = nullptr;
  void write_character(char c) override { target->push_back(c); }
  void write_characters(const char* s, std::size_t length) override { target->append(s, length); }
};

namespace {

bool IsAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text, bool validUtf8) {
  // Pure ASCII is valid UTF-8 by definition, so only unvouched text with a byte of 0x80 or more
  // takes the allocating path.
  if (!validUtf8 && !IsAscii(text)) {
    // NOTE: the mapping's own writer checks the UTF-8 (and replaces what is not); rare enough to allocate.
    out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return;
  }
  engine::AppendJsonQuoted(out, text);
}

void AppendJsonInteger(std::string& out, int64_t value) { engine::AppendJsonInteger(out, value); }

void AppendJsonDouble(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  std::array<char, 64> digits{};
  // to_chars writes no terminating NUL; the returned end gives the length.
  const char* end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), value);
  out.append(digits.data(), static_cast<size_t>(end - digits.data()));
}

JsonValueWriter::JsonValueWriter()
    : output_(std::make_shared<Output>()),
      serializer_(std::make_unique<nlohmann::detail::serializer<nlohmann::json>>(output_, ' ',
                                                                                nlohmann::json::error_handler_t::replace)) {}

JsonValueWriter::~JsonValueWriter() = default;

void JsonValueWriter::Append(std::string& out, const nlohmann::json& value) {
  // Must be set before dump, as the output callbacks dereference it.
  output_->target = &out;
  serializer_->dump(value, false, false, 0);
  output_->target = nullptr;
}

}  // namespace tovak::game
