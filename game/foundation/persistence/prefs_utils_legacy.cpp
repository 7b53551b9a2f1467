/*
 * Reads and writes single values in the engine's preference store as bare integers or plain text,
 * with no wrapper and no cache, so every call goes to the store. Each setter produces the form its
 * getter takes apart, so the two must change together. Getters treat bad text differently: the
 * 64-bit reader throws, the date reader falls back to its default, and the list reader skips the
 * bad piece.
 */
#include "game/foundation/persistence/prefs_utils_legacy.h"

#include "game/foundation/persistence/json_converters_numbers.h"

namespace tovak::game {

void PrefsUtilsLegacy::ThrowNotSupported(const std::string& typeName) { throw std::logic_error(typeName + " is not supported."); }

std::optional<std::string> PrefsUtilsLegacy::GetText(std::string_view key, const std::optional<std::string>& defaultValue) {
  const auto store = engine::Prefs::Store();
  // A missing key has no kind and an integer key has another one, so both give the default, which
  // may be nullopt. An empty stored text is still returned as a text.
  if (!store || store->KindOf(key) != engine::PrefKind::String) return defaultValue;
  return store->GetString(key);
}

bool PrefsUtilsLegacy::GetBool(std::string_view key, bool defaultVal) {
  return engine::Prefs::GetInt(key, defaultVal ? 1 : 0) == 1;
}

void PrefsUtilsLegacy::SetBool(std::string_view key, bool value) { engine::Prefs::SetInt(key, value ? 1 : 0); }

int64_t PrefsUtilsLegacy::GetLong(std::string_view key, int64_t defaultVal) {
  // The default travels as text too: for a missing key, 12 becomes "12" and is parsed back below.
  const std::string text = engine::Prefs::GetString(key, std::to_string(defaultVal));
  const std::optional<numbers::IntegerText> parsed = numbers::ParseIntegerDigits(text);
  if (!parsed) {
    // Digits that overflowed are an overflow, anything else no number.
    const std::string_view trimmed = numbers::TrimNumberSpace(text);
    // One sign is dropped before the digit check, so a lone "-" counts as malformed and not as an
    // overflow.
    const std::string_view digits = !trimmed.empty() && (trimmed[0] == '-' || trimmed[0] == '+') ? trimmed.substr(1) : trimmed;
    if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos)
      throw std::out_of_range("Value was either too large or too small for an Int64.");
    throw std::invalid_argument("Input string was not in a correct format.");
  }
  // The sign decides whether the digits fit: 9223372036854775808 is in range only when negative.
  const std::optional<int64_t> value = numbers::FromMagnitude<int64_t>(*parsed);
  if (!value) throw std::out_of_range("Value was either too large or too small for an Int64.");
  return *value;
}

void PrefsUtilsLegacy::SetLong(std::string_view key, int64_t val) { engine::Prefs::SetString(key, std::to_string(val)); }

StoredDateTime PrefsUtilsLegacy::GetDate(std::string_view key, StoredDateTime defaultVal) {
  const std::optional<StoredDateTime> parsed = DateTimeTexts::ParseLegacyText(engine::Prefs::GetString(key, ""));
  return parsed ? *parsed : defaultVal;
}

void PrefsUtilsLegacy::SetDate(std::string_view key, const StoredDateTime& dateTime) {
  engine::Prefs::SetString(key, DateTimeTexts::ToLegacyText(dateTime));
}

std::vector<int32_t> PrefsUtilsLegacy::GetIntList(std::string_view key) {
  const std::string text = engine::Prefs::GetString(key, "");
  std::vector<int32_t> values;
  if (text.empty()) return values;
  std::string_view rest = text;
  while (true) {
    // Without a further comma, substr takes the whole rest, so the last piece is parsed before the
    // loop ends.
    const size_t comma = rest.find(SPLITTER);
    if (const auto value = numbers::ParseInteger<int32_t>(rest.substr(0, comma))) values.push_back(*value);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + SPLITTER.size());
  }
  return values;
}

void PrefsUtilsLegacy::SetIntList(std::string_view key, const std::vector<int32_t>* values) {
  // A null list leaves the key as it was, while an empty list overwrites it with the empty text.
  if (!values) return;
  std::string text;
  for (size_t i = 0; i < values->size(); ++i) {
    if (i > 0) text += SPLITTER;
    text += std::to_string((*values)[i]);
  }
  engine::Prefs::SetString(key, text);
}

}  // namespace tovak::game
