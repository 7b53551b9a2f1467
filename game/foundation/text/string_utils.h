#pragma once
// Text operations of the system: dot-grouped amounts, version codes, analytics names, cutting, cleaning,
// searching, hashing and encoding, and the wrapping and measuring of texts (string_utils_wrap.cpp).
//
// Texts are UTF-8. Lengths, indices and "characters" count UTF-16 code units (a character outside the
// basic plane counts two), so that cuts and counts come out the same everywhere; a cut inside a surrogate
// pair leaves U+FFFD.
// Every function is thread-safe except the text-component ones (main thread only).

#include <cstdint>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/foundation/text/culture.h"
#include "game/foundation/text/format.h"

namespace tovak::engine {
class Text;
}

namespace tovak::game {

enum class StringComparison {
  CurrentCulture,
  CurrentCultureIgnoreCase,
  InvariantCulture,
  InvariantCultureIgnoreCase,
  Ordinal,
  OrdinalIgnoreCase,
};

// The platform's Unicode general categories, in its order.
enum class UnicodeCategory {
  UppercaseLetter,
  LowercaseLetter,
  TitlecaseLetter,
  ModifierLetter,
  OtherLetter,
  NonSpacingMark,
  SpacingCombiningMark,
  EnclosingMark,
  DecimalDigitNumber,
  LetterNumber,
  OtherNumber,
  SpaceSeparator,
  LineSeparator,
  ParagraphSeparator,
  Control,
  Format,
  Surrogate,
  PrivateUse,
  ConnectorPunctuation,
  DashPunctuation,
  OpenPunctuation,
  ClosePunctuation,
  InitialQuotePunctuation,
  FinalQuotePunctuation,
  OtherPunctuation,
  MathSymbol,
  CurrencySymbol,
  ModifierSymbol,
  OtherSymbol,
  OtherNotAssigned,
};

// What measuring a text needs of a rich-text label's font: characters and glyphs by code, the sprite
// characters of its sprite asset, the spacing and the bold flag of its style.
struct TextGlyph {
  float horizontalAdvance = 0;
  float scale = 1;
};
struct FontCharacter {
  TextGlyph glyph;
  float scale = 1;
};
struct SpriteCharacter {
  TextGlyph glyph;
  float scale = 1;
};
struct FontAsset {
  std::unordered_map<uint32_t, FontCharacter> characters;
  std::unordered_map<uint32_t, TextGlyph> glyphs;
  float normalSpacingOffset = 0;
  float boldSpacing = 0;
};
struct SpriteAsset {
  std::unordered_map<uint32_t, SpriteCharacter> spriteCharacters;
};
// The assets must outlive the metrics.
struct RichTextMetrics {
  const FontAsset* font = nullptr;
  const SpriteAsset* sprite = nullptr;
  bool bold = false;
};

class StringUtils {
 public:
  // ---- numbers and versions ----

  // "#,0" in "el-GR": 1234567 gives "1.234.567". The number goes through a double, so amounts beyond
  // 15 significant digits keep only those.
  static std::string ToDotNumber(int64_t number);
  static std::string ToDotNumber(int32_t source) { return ToDotNumber(static_cast<int64_t>(source)); }
  // A fraction goes to the nearest whole number, halves away from zero.
  static std::string ToDotNumber(double number);
  static std::string ToDotNumber(int64_t number, bool addDollarSign);
  // The decimal text with its digits padded with zeros to at least `digits` (7 gives "007").
  static std::string WithLeadingZeros(int32_t source, int32_t digits = 3);
  // "" for 0 and below; 1994 gives "MCMXCIV", 4000 "MMMM".
  static std::string ToRomanNumeral(int32_t number);
  // Up to four "."-separated numbers 0-65535 packed 16 bits each, the first highest ("1.2" equals
  // "1.2.0.0"). Fails with std::invalid_argument "Version string is null or empty" and FormatError.
  static int64_t ToVersionCode(std::string_view versionText);
  // ToVersionCode(current) < ToVersionCode(latest), compared as signed numbers.
  static bool NeedsUpdate(std::string_view current, std::string_view latest);
  // True when checkVersion is higher at the first position where the two differ (missing pieces are 0).
  // An empty side fails with std::invalid_argument; a piece that is no 32-bit integer with FormatError or
  // std::out_of_range.
  static bool IsBiggerVersion(std::string_view currentVersion, std::string_view checkVersion,
                              char32_t splitChar = U'.');
  // The symbol of the first region (in ICU's list of specific locales) using the ISO 4217 code, ignoring
  // case; the code itself when none does; "" for "".
  static std::string ToCurrencySymbol(std::string_view currencyCode);
  // format filled with {0} = time as "0" (current culture, so 12.6 gives 13) and {1} = the two digits
  // after the point of time as ".00" (invariant culture, 60 for 12.6).
  static std::string RichTimeText(float time, std::string_view format);

  // ---- case and names ----

  // An enumeration member's name (or its number when it has none) lower-cased with invariant rules.
  static std::string ToLowerEnglish(std::string_view enumName);
  // "InsufficientBonusStore" gives "insufficient_bonus_store". NOTE: leading underscores of the input come
  // out twice ("_a" gives "__a").
  static std::string ToSnakeCase(std::string_view input);
  // The first character upper-cased and the rest lower-cased (current culture).
  static std::string UppercaseFirst(std::string_view s);
  // Lower-cased with invariant rules, then the first character upper-cased (current culture).
  static std::string UppercaseFirstInvariant(std::string_view source);
  // The character at upperIndex upper-cased (current culture); the text unchanged when the index is
  // outside it.
  static std::string UppercaseIndexed(std::string_view source, int32_t upperIndex = 0);
  // Lower-case letters at the start or after a space upper-cased, every other character lower-cased.
  static std::string UppercaseWords(std::string_view s);

  // ---- cutting and cleaning (lengths must not be negative: std::invalid_argument) ----

  static std::string GetLastChars(std::string_view source, int32_t tailLength);
  static std::string TruncateLongString(std::string_view str, int32_t maxLength);
  // Removes the last character when it is `letter`. An empty builder fails with std::out_of_range.
  static void TrimEnd(std::string& builder, char32_t letter);
  // White space becomes one space per run; leading white space goes, a trailing run leaves one space.
  static std::string RemoveWhiteSpaces(std::string_view text);
  // Without the characters outside the Basic Multilingual Plane (emoji and the like).
  static std::string RemoveNonAsciiText(std::string_view text);
  // Every "\uXXXX" (X a letter or digit) as the character of that hexadecimal code; letters that are not
  // hexadecimal fail with FormatError.
  static std::string DecodeEncodedNonAsciiCharacters(std::string_view value);
  // One "*" per character.
  static std::string ConvertStringToPassword(std::string_view text);

  // ---- searching, testing and joining ----

  // Start positions of the non-overlapping occurrences of `str`, left to right. An empty `str` fails with
  // std::invalid_argument.
  static std::vector<int32_t> AllIndexOf(std::string_view text, std::string_view str, StringComparison comparison);
  static bool Contains(std::string_view str, std::string_view substring, StringComparison comparison);
  // Only "[" and "]" count; a "]" with none open is false at once.
  static bool IsBracketsBalanced(std::string_view input);
  // The share of the characters of that category. NOTE: 0 for an empty text, not 0 / 0.
  static float RatioByCategory(std::string_view text, UnicodeCategory category);
  // The general category of one UTF-16 unit (a half of a pair is a Surrogate).
  static UnicodeCategory GetUnicodeCategory(char16_t unit);

  // "{key=value,...}" in the object's order, a null value giving nothing after "="; "" for no object.
  template <class Json>
    requires nlohmann::detail::is_basic_json<Json>::value
  static std::string ToString(const Json* dic) {
    return dic ? DictionaryToString(*dic) : std::string();
  }
  // The same for an object that must be there; anything but a JSON object fails with std::invalid_argument.
  template <class Json>
    requires nlohmann::detail::is_basic_json<Json>::value
  static std::string DictionaryToString(const Json& dic);

  // Each element's text followed by the splitter, then every trailing splitter character removed (so
  // trailing empty elements go too). A splitter that is not one character fails with FormatError.
  template <std::ranges::input_range Range>
  static std::string IEnumerableToString(const Range* collection, std::string_view splitter = ",") {
    return collection ? IEnumerableToString(*collection, splitter) : std::string();
  }
  template <std::ranges::input_range Range>
  static std::string IEnumerableToString(const Range& collection, std::string_view splitter = ",");
  template <std::ranges::input_range Range>
    requires(!nlohmann::detail::is_basic_json<Range>::value)
  static std::string ToString(const Range& param) {
    return IEnumerableToString(param, ",");
  }

  // A value's text: texts as they are, numbers in the current culture, "True"/"False", nothing for null.
  static std::string ValueText(const FormatArg& value);
  template <class Json>
    requires nlohmann::detail::is_basic_json<Json>::value
  static std::string JsonValueText(const Json& value);

  // ---- hashing, encoding and random texts ----

  // SHA-256 of the UTF-8 bytes as 64 upper-case hexadecimal digits; "" for "".
  static std::string ToSha256Hash(std::string_view text);
  // Each UTF-16 code unit as two bytes, low byte first, in upper-case hexadecimal ("A" gives "4100").
  static std::string ToHexString(std::string_view str);
  // The reverse; an odd last digit is ignored and a pair that is not hexadecimal fails with FormatError.
  static std::string FromHexString(std::string_view hexString);
  // `count` characters of A-Z, a-z and 0-9 from the engine's shared random numbers.
  static std::string GetRandomString(int32_t count);

  // ---- wrapping and measuring (string_utils_wrap.cpp) ----

  // Lines of at most maxLength characters (or glyph width with metrics), cut at white space where there is
  // some; every "\n" starts a new line; nothing for maxLength <= 0 or an empty text.
  // NOTE: every line takes at least one character, so a width that no character fits still ends.
  static std::vector<std::string> WrapText(std::string_view str, int32_t maxLength,
                                           const RichTextMetrics* textComponent = nullptr);
  static std::string WrapTextStr(std::string_view str, int32_t maxLength, const RichTextMetrics* component = nullptr);
  static std::string WrapTextStr(std::string_view str, int32_t maxLength, int32_t& lineCount);
  static std::string GetLine(std::string_view str, int32_t maxLength);
  static std::string GetLine(std::string_view input, float maxAdvance, const RichTextMetrics& component);
  // One width per UTF-16 code unit.
  static std::vector<float> AdvancesByCharacter(std::string_view input, const RichTextMetrics& component);
  // One code per UTF-16 code unit: 0 for a high surrogate, the whole code point for the low surrogate
  // after it.
  static std::vector<uint32_t> ToUint(std::string_view input);
  static float HorizontalAdvance(std::string_view input, const RichTextMetrics& component, int32_t quantity = 1);
  static float HorizontalAdvance(const TextGlyph& glyph) { return glyph.horizontalAdvance; }
  static float HorizontalAdvance(const FontCharacter& character) { return character.glyph.horizontalAdvance; }
  static float HorizontalAdvance(const SpriteCharacter& character) { return character.glyph.horizontalAdvance; }

  // ---- text components (main thread only) ----

  // Nothing for an empty text; otherwise the text goes on the rich label when there is one, else on the
  // plain one, then TextSetter.
  static void SetTextNewsFeed(engine::Text* plainText, engine::Text* richText, std::string_view text);
  // Shows the rich label's object and hides the plain one's, or, without a rich label, shows the plain one.
  static void TextSetter(engine::Text* richText, engine::Text* plainText);
};

// ---- templates ----

template <class Json>
  requires nlohmann::detail::is_basic_json<Json>::value
std::string StringUtils::JsonValueText(const Json& value) {
  if (value.is_null()) return {};
  if (value.is_string()) return value.template get<std::string>();
  if (value.is_boolean()) return value.template get<bool>() ? "True" : "False";
  if (value.is_number_unsigned()) return ValueText(value.template get<uint64_t>());
  if (value.is_number_integer()) return ValueText(value.template get<int64_t>());
  if (value.is_number_float()) return ValueText(value.template get<double>());
  return value.dump();
}

template <class Json>
  requires nlohmann::detail::is_basic_json<Json>::value
std::string StringUtils::DictionaryToString(const Json& dic) {
  if (!dic.is_object()) throw std::invalid_argument("DictionaryToString needs a JSON object");
  std::string out = "{";
  bool first = true;
  for (const auto& item : dic.items()) {
    if (!first) out += ',';
    first = false;
    out += item.key();
    out += '=';
    out += JsonValueText(item.value());
  }
  out += '}';
  return out;
}

namespace string_utils_detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
std::string ElementText(const T& element) {
  if constexpr (IsOptional<T>::value) {
    return element ? ElementText(*element) : std::string();
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(element));
  } else {
    return StringUtils::ValueText(FormatArg(element));
  }
}
// The splitter's one character; anything else fails with FormatError.
std::string_view SingleCharacter(std::string_view splitter);
}  // namespace string_utils_detail

template <std::ranges::input_range Range>
std::string StringUtils::IEnumerableToString(const Range& collection, std::string_view splitter) {
  std::string_view character = string_utils_detail::SingleCharacter(splitter);
  std::string out;
  for (const auto& element : collection) {
    out += string_utils_detail::ElementText(element);
    out += character;
  }
  while (out.size() >= character.size() && out.compare(out.size() - character.size(), character.size(), character) == 0) {
    out.resize(out.size() - character.size());
  }
  return out;
}

}  // namespace tovak::game
