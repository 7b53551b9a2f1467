/*
 * Formats, cuts, searches, checks and encodes UTF-8 text. Much of the character work turns the
 * text into UTF-16, handles code units there and converts back at the end, so those lengths and
 * indexes count UTF-16 units and not bytes. Casing goes through MapUnit and MapCase with the
 * culture passed in, searching through FindAll, and version texts through Split. Between calls the
 * code keeps the Greek culture and, behind a mutex, a cache of currency symbols.
 */
#include "game/foundation/text/string_utils.h"

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include <openssl/evp.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>
#include <unicode/uchar.h>
#include <unicode/ucurr.h>
#include <unicode/unistr.h>

#include "engine/core/random.h"
#include "game/foundation/text/string_utils_unicode.h"

namespace tovak::game {
namespace {

using unicode::IsHighSurrogate;
using unicode::IsLowSurrogate;
using unicode::IsSurrogate;
using unicode::ToUtf16;
using unicode::ToUtf8;

constexpr std::string_view kHexDigits = "0123456789ABCDEF";
constexpr std::string_view kRandomCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The culture is looked up on the first call and the reference reused afterwards.
const Culture& Greek() {
  static const Culture& greek = Culture::Get("el-GR");
  return greek;
}

// Callers run this before casting to size_t, where a negative count would turn into a huge one and
// pass their length checks.
void RequireNonNegative(int32_t value, const char* name) {
  if (value < 0) throw std::invalid_argument(std::string(name) + " must not be negative");
}

// One UTF-16 code unit with a culture's casing; a surrogate, or a letter whose other case lies outside the
// BMP, stays as it is.
char16_t MapUnit(char16_t unit, const Culture& culture, bool upper) {
  if (IsSurrogate(unit)) return unit;
  char32_t mapped = upper ? culture.ToUpper(unit) : culture.ToLower(unit);
  return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : unit;
}

// Every code point with a culture's casing; lone surrogates stay.
std::u16string MapCase(std::u16string_view text, const Culture& culture, bool upper) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      // Joins the two halves of a surrogate pair: D801 DC28 gives 0x10000 + (1 << 10) + 0x28 =
      // 0x10428. Casing the halves one by one would leave such a letter unchanged.
      char32_t code = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      char32_t mapped = upper ? culture.ToUpper(code) : culture.ToLower(code);
      // ICU encodes the result as one or two units, whichever the mapped code point needs.
      icu::UnicodeString encoded(static_cast<UChar32>(mapped));
      out.append(encoded.getBuffer(), static_cast<size_t>(encoded.length()));
      ++i;
    } else {
      out += MapUnit(unit, culture, upper);
    }
  }
  return out;
}

// These three tests are ASCII only, so ToSnakeCase sees no word boundary at an accented capital
// such as 'É'.
bool IsAsciiLower(char16_t c) { return c >= u'a' && c <= u'z'; }
bool IsAsciiUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }
bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Gives -1 for anything that is not a hexadecimal digit; the callers turn that into a FormatError.
int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Keeps empty pieces, so "1..2" gives "1", "" and "2", and a text without the separator gives one
// piece. The pieces are views into `text`, which must outlive them. The separator must not be
// empty, or the search would never move forward.
std::vector<std::string_view> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (true) {
    size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
}

// The culture's 32-bit integer conversion: white space around, an optional sign, ASCII digits.
int32_t ParseInt32(std::string_view text, const Culture& culture) {
  auto isWhite = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  std::string_view rest = text;
  while (!rest.empty() && isWhite(rest.front())) rest.remove_prefix(1);
  while (!rest.empty() && isWhite(rest.back())) rest.remove_suffix(1);
  bool negative = false;
  // The culture's sign can take more than one byte in UTF-8, so it is matched as a text and
  // removed by its own length.
  if (!culture.NegativeSign().empty() && rest.starts_with(culture.NegativeSign())) {
    negative = true;
    rest.remove_prefix(culture.NegativeSign().size());
  } else if (!culture.PositiveSign().empty() && rest.starts_with(culture.PositiveSign())) {
    rest.remove_prefix(culture.PositiveSign().size());
  }
  // Catches a blank text as well as a sign with nothing after it.
  if (rest.empty()) throw FormatError("The input string '" + std::string(text) + "' was not in a correct format.");
  int64_t value = 0;
  for (char c : rest) {
    if (c < '0' || c > '9') throw FormatError("The input string '" + std::string(text) + "' was not in a correct format.");
    // Stopping at 2^32 keeps any number of digits from overflowing, and the value still fails the
    // range check below. The loop goes on, so a bad character after many digits is reported as a
    // format error.
    value = std::min<int64_t>(value * 10 + (c - '0'), int64_t{1} << 32);
  }
  // Negated before the range check, because -2147483648 is valid while 2147483648 is not.
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) throw std::out_of_range("Value was either too large or too small for an Int32.");
  return static_cast<int32_t>(value);
}

// An empty text counts as white space, since the loop finds nothing against it.
bool IsNullOrWhiteSpace(std::string_view text) {
  for (char16_t unit : ToUtf16(text)) {
    if (!unicode::IsWhiteSpace(unit)) return false;
  }
  return true;
}

// Translates ICU's general categories one to one; what has no case here, such as an unassigned
// code point, becomes OtherNotAssigned. It sees a single unit, so each half of a surrogate pair is
// Surrogate whatever the pair stands for.
UnicodeCategory CategoryOf(char16_t unit) {
  switch (u_charType(unit)) {
    case U_UPPERCASE_LETTER: return UnicodeCategory::UppercaseLetter;
    case U_LOWERCASE_LETTER: return UnicodeCategory::LowercaseLetter;
    case U_TITLECASE_LETTER: return UnicodeCategory::TitlecaseLetter;
    case U_MODIFIER_LETTER: return UnicodeCategory::ModifierLetter;
    case U_OTHER_LETTER: return UnicodeCategory::OtherLetter;
    case U_NON_SPACING_MARK: return UnicodeCategory::NonSpacingMark;
    case U_ENCLOSING_MARK: return UnicodeCategory::EnclosingMark;
    case U_COMBINING_SPACING_MARK: return UnicodeCategory::SpacingCombiningMark;
    case U_DECIMAL_DIGIT_NUMBER: return UnicodeCategory::DecimalDigitNumber;
    case U_LETTER_NUMBER: return UnicodeCategory::LetterNumber;
    case U_OTHER_NUMBER: return UnicodeCategory::OtherNumber;
    case U_SPACE_SEPARATOR: return UnicodeCategory::SpaceSeparator;
    case U_LINE_SEPARATOR: return UnicodeCategory::LineSeparator;
    case U_PARAGRAPH_SEPARATOR: return UnicodeCategory::ParagraphSeparator;
    case U_CONTROL_CHAR: return UnicodeCategory::Control;
    case U_FORMAT_CHAR: return UnicodeCategory::Format;
    case U_PRIVATE_USE_CHAR: return UnicodeCategory::PrivateUse;
    case U_SURROGATE: return UnicodeCategory::Surrogate;
    case U_DASH_PUNCTUATION: return UnicodeCategory::DashPunctuation;
    case U_START_PUNCTUATION: return UnicodeCategory::OpenPunctuation;
    case U_END_PUNCTUATION: return UnicodeCategory::ClosePunctuation;
    case U_CONNECTOR_PUNCTUATION: return UnicodeCategory::ConnectorPunctuation;
    case U_OTHER_PUNCTUATION: return UnicodeCategory::OtherPunctuation;
    case U_MATH_SYMBOL: return UnicodeCategory::MathSymbol;
    case U_CURRENCY_SYMBOL: return UnicodeCategory::CurrencySymbol;
    case U_MODIFIER_SYMBOL: return UnicodeCategory::ModifierSymbol;
    case U_OTHER_SYMBOL: return UnicodeCategory::OtherSymbol;
    case U_INITIAL_PUNCTUATION: return UnicodeCategory::InitialQuotePunctuation;
    case U_FINAL_PUNCTUATION: return UnicodeCategory::FinalQuotePunctuation;
    default: return UnicodeCategory::OtherNotAssigned;
  }
}

// Start and length (UTF-16 units) of each non-overlapping occurrence, left to right.
std::vector<std::pair<int32_t, int32_t>> FindAll(std::u16string_view text, std::u16string_view pattern,
                                                 StringComparison comparison) {
  std::vector<std::pair<int32_t, int32_t>> found;
  if (comparison == StringComparison::Ordinal || comparison == StringComparison::OrdinalIgnoreCase) {
    std::u16string haystack(text);
    std::u16string needle(pattern);
    if (comparison == StringComparison::OrdinalIgnoreCase) {
      // Both sides are upper-cased with the invariant culture, so the result does not depend on
      // the device language. Each code point maps to a single code point, so 'ß' does not grow
      // into "SS" and shift the offsets.
      haystack = MapCase(haystack, Culture::Invariant(), true);
      needle = MapCase(needle, Culture::Invariant(), true);
    }
    // Continuing after the whole match keeps matches from overlapping: "aa" is found once in
    // "aaa". The needle must not be empty, as the search would then stay in place; both callers
    // deal with that case first.
    for (size_t at = haystack.find(needle); at != std::u16string::npos; at = haystack.find(needle, at + needle.size())) {
      found.emplace_back(static_cast<int32_t>(at), static_cast<int32_t>(needle.size()));
    }
    return found;
  }

  const bool current = comparison == StringComparison::CurrentCulture ||
                       comparison == StringComparison::CurrentCultureIgnoreCase;
  const bool ignoreCase = comparison == StringComparison::CurrentCultureIgnoreCase ||
                          comparison == StringComparison::InvariantCultureIgnoreCase;
  icu::Locale locale = current && !Culture::Current().IsInvariant()
                           ? icu::Locale(Culture::Current().IcuLocaleId().c_str())
                           : icu::Locale::getRoot();
  UErrorCode status = U_ZERO_ERROR;
  // These ICU strings only alias the caller's characters without copying them, so both views must
  // stay valid until the search is done.
  icu::UnicodeString haystack(false, text.data(), static_cast<int32_t>(text.size()));
  icu::UnicodeString needle(false, pattern.data(), static_cast<int32_t>(pattern.size()));
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
  auto* rules = dynamic_cast<icu::RuleBasedCollator*>(collator.get());
  // If ICU cannot supply the collator, the result is the same as for no match; no error reaches
  // the caller.
  if (U_FAILURE(status) || !rules) return found;
  // Secondary strength ignores case but still tells accents apart, so "É" matches "é" and not "e".
  // Tertiary strength also tells case apart.
  rules->setStrength(ignoreCase ? icu::Collator::SECONDARY : icu::Collator::TERTIARY);
  icu::StringSearch search(needle, haystack, rules, nullptr, status);
  if (U_FAILURE(status)) return found;
  for (int32_t at = search.first(status); U_SUCCESS(status) && at != USEARCH_DONE; at = search.next(status)) {
    // The length comes from the match and not from the pattern: under collation an 'é' written as
    // one unit can match a letter followed by a combining accent.
    found.emplace_back(at, search.getMatchedLength());
  }
  return found;
}

}  // namespace

// ---- numbers and versions ----

std::string StringUtils::ToDotNumber(int64_t number) { return ToDotNumber(static_cast<double>(number)); }

// The int64_t overload comes through here too, so whole numbers are exact up to 2^53 in magnitude.
// "#,0" groups by thousands and Greek groups with a dot: 12345 gives "12.345".
std::string StringUtils::ToDotNumber(double number) {
  const std::string text = FormatValue(number, "#,0", Greek());
  // NOTE: the custom format keeps the sign of a negative number that rounds to zero ("-0"); the whole
  // number nearest to -0.4 is 0, which has no sign.
  return text == Greek().NegativeSign() + "0" ? "0" : text;
}

std::string StringUtils::ToDotNumber(int64_t number, bool addDollarSign) {
  // The dollar sign goes before a minus sign: -5 gives "$-5".
  return addDollarSign ? "$" + ToDotNumber(number) : ToDotNumber(number);
}

std::string StringUtils::WithLeadingZeros(int32_t source, int32_t digits) {
  // NOTE: a negative number keeps its sign in front of the padded digits ("-007"); no caller passes one.
  int64_t value = source;
  // The value was widened to 64 bits first, so the lowest int32_t can be negated without overflow.
  std::string text = std::to_string(value < 0 ? -value : value);
  // `digits` counts digits without the sign, and a longer number is never cut: 7 with 3 digits
  // gives "007", 1234 stays "1234".
  if (digits > 0 && text.size() < static_cast<size_t>(digits)) text.insert(0, static_cast<size_t>(digits) - text.size(), '0');
  return value < 0 ? "-" + text : text;
}

// Takes the largest value that still fits, again and again. The two tables run in parallel and
// must stay in descending order, with the subtractive pairs such as 900 and 4 listed as values of
// their own: 1994 is 1000 + 900 + 90 + 4, so "MCMXCIV". Zero and negative numbers give "".
std::string StringUtils::ToRomanNumeral(int32_t number) {
  static constexpr int32_t kNumerals[] = {1000, 900, 500, 400, 100, 90, 50, 40, 10, 9, 5, 4, 1};
  static constexpr const char* kRomanNumerals[] = {"M", "CM", "D", "CD", "C", "XC", "L", "XL", "X", "IX", "V", "IV", "I"};
  std::string out;
  for (size_t i = 0; i < std::size(kNumerals) && number > 0; ++i) {
    while (number >= kNumerals[i]) {
      out += kRomanNumerals[i];
      number -= kNumerals[i];
    }
  }
  return out;
}

int64_t StringUtils::ToVersionCode(std::string_view versionText) {
  if (IsNullOrWhiteSpace(versionText)) throw std::invalid_argument("Version string is null or empty");
  std::vector<std::string_view> pieces = Split(versionText, ".");
  // Four pieces of 16 bits fill the code; a fifth would make the shift below invalid.
  if (pieces.size() > 4) throw FormatError("Maximum of four numeric components supported.");
  uint64_t code = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    std::string_view piece = pieces[i];
    uint32_t value = 0;
    // An empty piece, as in "1..2" or "1.", is refused and not read as 0.
    bool valid = !piece.empty();
    for (char c : piece) {
      if (c < '0' || c > '9') {
        valid = false;
        break;
      }
      // Clamping at 65536 prevents overflow on long digit runs and stays just above the accepted
      // range, so the check below still refuses the piece.
      value = std::min<uint32_t>(value * 10 + static_cast<uint32_t>(c - '0'), 65536);
    }
    if (!valid || value > 65535) {
      throw FormatError("Segment '" + std::string(piece) + "' is not a valid non-negative integer (0-65535).");
    }
    code |= static_cast<uint64_t>(value) << (48 - 16 * i);
  }
  // NOTE: a first number of 32768 or more sets the sign bit: that code is negative.
  return static_cast<int64_t>(code);
}

// Compares numbers and not texts, so "1.9" needs an update to "1.10". Equal versions give false,
// and a malformed text on either side throws.
bool StringUtils::NeedsUpdate(std::string_view current, std::string_view latest) {
  return ToVersionCode(current) < ToVersionCode(latest);
}

// True when checkVersion is the bigger one. Unlike ToVersionCode it accepts any number of pieces
// and the full int32_t range, and its pieces may carry white space or a sign.
bool StringUtils::IsBiggerVersion(std::string_view currentVersion, std::string_view checkVersion, char32_t splitChar) {
  if (currentVersion.empty() || checkVersion.empty()) throw std::invalid_argument("IsBiggerVersion needs two versions");
  const std::string separator = ToUtf8(splitChar);
  const Culture& culture = Culture::Current();
  std::vector<int32_t> current;
  std::vector<int32_t> check;
  // Both texts are parsed completely before anything is compared, so a malformed later piece
  // throws even when the first pieces already differ.
  for (std::string_view piece : Split(currentVersion, separator)) current.push_back(ParseInt32(piece, culture));
  for (std::string_view piece : Split(checkVersion, separator)) check.push_back(ParseInt32(piece, culture));
  for (size_t i = 0; i < std::max(current.size(), check.size()); ++i) {
    // The shorter version is filled up with zeros, so "1.2" and "1.2.0" are equal and give false.
    int32_t a = i < current.size() ? current[i] : 0;
    int32_t b = i < check.size() ? check[i] : 0;
    // The first difference decides: from "1.2.9" to "1.10" it is 10 > 2, and the 9 is never looked
    // at.
    if (a != b) return b > a;
  }
  return false;
}

std::string StringUtils::ToCurrencySymbol(std::string_view currencyCode) {
  if (currencyCode.empty()) return {};
  // Upper-casing lets "eur" and "EUR" share one cache entry and match the codes ICU returns.
  std::u16string wanted = MapCase(ToUtf16(currencyCode), Culture::Invariant(), true);

  static std::mutex mutex;
  static std::map<std::u16string, std::string> cache;
  // Held through the whole search as well, so a first lookup that walks the locales makes other
  // threads wait.
  std::lock_guard lock(mutex);
  // An empty cached symbol means that an earlier search found none; the caller then gets the code
  // back in the spelling it passed.
  if (auto it = cache.find(wanted); it != cache.end()) return it->second.empty() ? std::string(currencyCode) : it->second;

  std::string symbol;
  int32_t count = 0;
  const icu::Locale* locales = icu::Locale::getAvailableLocales(count);
  for (int32_t i = 0; i < count && symbol.empty(); ++i) {
    const icu::Locale& locale = locales[i];
    if (std::string_view(locale.getCountry()).empty()) continue;  // specific cultures only
    // A fresh status for each locale, because ICU functions do nothing when handed one that
    // already holds a failure.
    UErrorCode status = U_ZERO_ERROR;
    // Room for the three letters of a currency code and the terminator.
    UChar code[4] = {};
    if (ucurr_forLocale(locale.getName(), code, 4, &status) != 3 || U_FAILURE(status)) continue;
    if (std::u16string_view(reinterpret_cast<const char16_t*>(code), 3) != wanted) continue;
    UBool isChoiceFormat = false;
    int32_t length = 0;
    const UChar* name = ucurr_getName(code, locale.getName(), UCURR_SYMBOL_NAME, &isChoiceFormat, &length, &status);
    if (U_SUCCESS(status) && name) symbol = ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(name), static_cast<size_t>(length)));
  }
  // Misses are stored too, so an unknown code walks the locale list only once.
  cache.emplace(wanted, symbol);
  return symbol.empty() ? std::string(currencyCode) : symbol;
}

std::string StringUtils::RichTimeText(float time, std::string_view format) {
  std::string whole = FormatValue(time, "0", Culture::Current());
  // Formatted with the invariant culture so that the separator is a '.', which the search below
  // relies on; the current culture might write a comma.
  std::string fraction = FormatValue(time, ".00", Culture::Invariant());
  size_t point = fraction.find('.');
  fraction = point == std::string::npos ? std::string() : fraction.substr(point + 1);
  // The format text gets the whole part as argument 0 and the two decimals as argument 1, so it
  // can style them separately.
  return Format(format, {whole, fraction}, Culture::Current());
}

// ---- case and names ----

std::string StringUtils::ToLowerEnglish(std::string_view enumName) {
  // The invariant culture keeps identifiers stable: under Turkish rules 'I' would become a dotless
  // 'ı'.
  return ToUtf8(MapCase(ToUtf16(enumName), Culture::Invariant(), false));
}

std::string StringUtils::ToSnakeCase(std::string_view input) {
  if (input.empty()) return {};
  std::u16string text = ToUtf16(input);

  // ([a-z])([A-Z0-9])|([0-9])([A-Z]) -> $1$3_$2$4
  std::u16string first;
  for (size_t i = 0; i < text.size(); ++i) {
    // Splits where a lower-case letter meets a capital or digit, or a digit meets a capital. Both
    // characters of a match are used up, as a regex replacement would do: "a1B" becomes "a_1B",
    // with no second underscore before the B.
    if (i + 1 < text.size() && ((IsAsciiLower(text[i]) && (IsAsciiUpper(text[i + 1]) || IsAsciiDigit(text[i + 1]))) ||
                                (IsAsciiDigit(text[i]) && IsAsciiUpper(text[i + 1])))) {
      first += text[i];
      first += u'_';
      first += text[i + 1];
      ++i;
    } else {
      first += text[i];
    }
  }

  // ([A-Z]+)([A-Z][a-z0-9]) -> $1_$2: in a run of capitals before a lower-case letter or digit, an
  // underscore goes before the run's last capital.
  std::u16string second;
  for (size_t i = 0; i < first.size();) {
    if (!IsAsciiUpper(first[i])) {
      second += first[i++];
      continue;
    }
    size_t end = i;
    while (end < first.size() && IsAsciiUpper(first[end])) ++end;
    // A single capital starts a word by itself and needs no split. For "HTTPServer" the run is
    // "HTTPS" followed by 'e', so "HTTP", an underscore and "Se" are written. Lower-casing has to
    // wait until after this pass, which depends on the capitals.
    bool matches = end - i >= 2 && end < first.size() && (IsAsciiLower(first[end]) || IsAsciiDigit(first[end]));
    if (matches) {
      second.append(first, i, end - 1 - i);
      second += u'_';
      second += first[end - 1];
      second += first[end];
      // The character after the run has been copied already, so the scan goes on behind it.
      i = end + 1;
    } else {
      second.append(first, i, end - i);
      i = end;
    }
  }

  size_t underscores = 0;
  while (underscores < text.size() && text[underscores] == u'_') ++underscores;
  return std::string(underscores, '_') + ToUtf8(MapCase(second, Culture::Invariant(), false));
}

std::string StringUtils::UppercaseFirst(std::string_view s) {
  if (s.empty()) return {};
  std::u16string text = ToUtf16(s);
  const Culture& culture = Culture::Current();
  std::u16string out(1, MapUnit(text[0], culture, true));
  // If the text starts with a surrogate pair, this cuts it in two, but casing leaves both halves
  // alone and they join up again in `out`.
  out += MapCase(std::u16string_view(text).substr(1), culture, false);
  return ToUtf8(out);
}

std::string StringUtils::UppercaseFirstInvariant(std::string_view source) {
  if (source.empty()) return {};
  std::u16string text = MapCase(ToUtf16(source), Culture::Invariant(), false);
  // Only the first unit follows the current culture; the rest was lower-cased with the invariant
  // one.
  text[0] = MapUnit(text[0], Culture::Current(), true);
  return ToUtf8(text);
}

std::string StringUtils::UppercaseIndexed(std::string_view source, int32_t upperIndex) {
  if (source.empty()) return {};
  std::u16string text = ToUtf16(source);
  // An index outside the text is not an error: the source comes back unchanged. The index counts
  // UTF-16 units.
  if (upperIndex < 0 || static_cast<size_t>(upperIndex) >= text.size()) return std::string(source);
  text[static_cast<size_t>(upperIndex)] = MapUnit(text[static_cast<size_t>(upperIndex)], Culture::Current(), true);
  return ToUtf8(text);
}

// Only a space starts a new word, so a letter after a tab or hyphen is lower-cased like the rest
// of its word. "hELLO wORLD" becomes "Hello World".
std::string StringUtils::UppercaseWords(std::string_view s) {
  std::u16string text = ToUtf16(s);
  const Culture& culture = Culture::Current();
  if (!text.empty() && unicode::IsLower(text[0])) text[0] = MapUnit(text[0], culture, true);
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i - 1] == u' ') {
      if (unicode::IsLower(text[i])) text[i] = MapUnit(text[i], culture, true);
    } else {
      text[i] = MapUnit(text[i], culture, false);
    }
  }
  return ToUtf8(text);
}

// ---- cutting and cleaning ----

std::string StringUtils::GetLastChars(std::string_view source, int32_t tailLength) {
  RequireNonNegative(tailLength, "tail_length");
  std::u16string text = ToUtf16(source);
  // A text no longer than the limit is returned as it came, without a round trip through UTF-16.
  if (static_cast<size_t>(tailLength) >= text.size()) return std::string(source);
  return ToUtf8(std::u16string_view(text).substr(text.size() - static_cast<size_t>(tailLength)));
}

// Cuts without adding an ellipsis, so the result never exceeds maxLength UTF-16 units.
std::string StringUtils::TruncateLongString(std::string_view str, int32_t maxLength) {
  RequireNonNegative(maxLength, "maxLength");
  std::u16string text = ToUtf16(str);
  if (static_cast<size_t>(maxLength) >= text.size()) return std::string(str);
  return ToUtf8(std::u16string_view(text).substr(0, static_cast<size_t>(maxLength)));
}

void StringUtils::TrimEnd(std::string& builder, char32_t letter) {
  if (builder.empty()) throw std::out_of_range("TrimEnd needs a text that is not empty");
  // Steps back over UTF-8 continuation bytes (10xxxxxx) to the start of the last character: for
  // 'é', the bytes C3 A9, it moves from A9 to C3.
  size_t start = builder.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(builder[start]) & 0xC0) == 0x80) --start;
  // Removes at most one character, in place: trimming ',' from "a,," leaves "a,".
  if (builder.compare(start, std::string::npos, ToUtf8(letter)) == 0) builder.resize(start);
}

std::string StringUtils::RemoveWhiteSpaces(std::string_view text) {
  std::u16string out;
  // Starting with a space makes leading white space count as a repeat, so it is dropped. Each
  // later run shrinks to one space, including a run at the end: " a  b " gives "a b ".
  char16_t previous = u' ';
  for (char16_t unit : ToUtf16(text)) {
    char16_t c = unicode::IsWhiteSpace(unit) ? u' ' : unit;
    if (c != u' ' || previous != u' ') out += c;
    previous = c;
  }
  return ToUtf8(out);
}

std::string StringUtils::RemoveNonAsciiText(std::string_view text) {
  std::u16string out;
  for (char16_t unit : ToUtf16(text)) {
    // The filter goes by surrogates: characters outside the BMP disappear, while BMP ones such as
    // 'é' stay.
    if (!IsSurrogate(unit)) out += unit;
  }
  return ToUtf8(out);
}

std::string StringUtils::DecodeEncodedNonAsciiCharacters(std::string_view value) {
  auto isAlnum = [](char16_t c) { return IsAsciiLower(c) || IsAsciiUpper(c) || IsAsciiDigit(c); };
  std::u16string text = ToUtf16(value);
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\\' && i + 5 < text.size() && text[i + 1] == u'u' && isAlnum(text[i + 2]) && isAlnum(text[i + 3]) &&
        isAlnum(text[i + 4]) && isAlnum(text[i + 5])) {
      int code = 0;
      for (size_t k = i + 2; k < i + 6; ++k) {
        int digit = HexValue(text[k]);
        if (digit < 0) throw FormatError("'" + ToUtf8(std::u16string_view(text).substr(i + 2, 4)) + "' is not a hexadecimal number");
        code = code * 16 + digit;
      }
      // Added as a raw unit, so two escapes that form a surrogate pair stand side by side and
      // become one character in the final conversion.
      out += static_cast<char16_t>(code);
      // Five here and one from the loop step over all six characters of the escape.
      i += 5;
    } else {
      out += text[i];
    }
  }
  return ToUtf8(out);
}

// One asterisk per UTF-16 unit, not per byte, so 'é' shows as one.
std::string StringUtils::ConvertStringToPassword(std::string_view text) { return std::string(ToUtf16(text).size(), '*'); }

// ---- searching, testing and joining ----

std::vector<int32_t> StringUtils::AllIndexOf(std::string_view text, std::string_view str, StringComparison comparison) {
  if (str.empty()) throw std::invalid_argument("AllIndexOf needs a text to look for");
  std::vector<int32_t> positions;
  // Reports offsets in UTF-16 units; they are not byte positions in the UTF-8 text.
  for (auto [start, length] : FindAll(ToUtf16(text), ToUtf16(str), comparison)) positions.push_back(start);
  return positions;
}

bool StringUtils::Contains(std::string_view str, std::string_view substring, StringComparison comparison) {
  // An empty text is contained in every text; answering here also keeps an empty pattern away from
  // FindAll.
  if (substring.empty()) return true;
  return !FindAll(ToUtf16(str), ToUtf16(substring), comparison).empty();
}

bool StringUtils::IsBracketsBalanced(std::string_view input) {
  int64_t open = 0;
  for (char c : input) {
    if (c == '[') {
      ++open;
    } else if (c == ']') {
      // A closing bracket with nothing open fails at once, so "][" is unbalanced although its
      // counts match. Scanning bytes works because UTF-8 never uses these values inside a longer
      // character.
      if (open == 0) return false;
      --open;
    }
  }
  return open == 0;
}

UnicodeCategory StringUtils::GetUnicodeCategory(char16_t unit) { return CategoryOf(unit); }

float StringUtils::RatioByCategory(std::string_view text, UnicodeCategory category) {
  std::u16string units = ToUtf16(text);
  // Avoids 0 / 0 for an empty text. Otherwise the share is counted in UTF-16 units: one capital in
  // "Ab1" gives 1 / 3.
  if (units.empty()) return 0.0f;
  size_t count = 0;
  for (char16_t unit : units) {
    if (CategoryOf(unit) == category) ++count;
  }
  return static_cast<float>(count) / static_cast<float>(units.size());
}

std::string StringUtils::ValueText(const FormatArg& value) { return FormatValue(value, {}, Culture::Current()); }

std::string_view string_utils_detail::SingleCharacter(std::string_view splitter) {
  // Counts UTF-16 units, so 'é' passes despite its two bytes, while a character outside the BMP is
  // refused. The result views the caller's text and lives only as long as that does.
  if (ToUtf16(splitter).size() != 1) throw FormatError("String must be exactly one character long.");
  return splitter;
}

// ---- hashing, encoding and random texts ----

std::string StringUtils::ToSha256Hash(std::string_view text) {
  // An empty text gives an empty result and not the hash of zero bytes.
  if (text.empty()) return {};
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 failed");
  }
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    // High half first, so the byte 0xAF is written "AF"; the 32 bytes of SHA-256 give 64 digits.
    out += kHexDigits[digest[i] >> 4];
    out += kHexDigits[digest[i] & 0x0F];
  }
  return out;
}

std::string StringUtils::ToHexString(std::string_view str) {
  std::string out;
  for (char16_t unit : ToUtf16(str)) {
    // Writes each UTF-16 unit with its low byte first: "A" gives "4100" and '€' (20AC) gives
    // "AC20". FromHexString reads the same order, so the two must change together.
    for (unsigned byte : {static_cast<unsigned>(unit & 0xFF), static_cast<unsigned>(unit >> 8)}) {
      out += kHexDigits[byte >> 4];
      out += kHexDigits[byte & 0x0F];
    }
  }
  return out;
}

std::string StringUtils::FromHexString(std::string_view hexString) {
  std::u16string hex = ToUtf16(hexString);
  std::vector<unsigned char> bytes;
  // Reads digits in pairs; a single digit left at the end is ignored.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    int high = HexValue(hex[i]);
    int low = HexValue(hex[i + 1]);
    if (high < 0 || low < 0) {
      throw FormatError("'" + ToUtf8(std::u16string_view(hex).substr(i, 2)) + "' is not a hexadecimal byte");
    }
    bytes.push_back(static_cast<unsigned char>(high * 16 + low));
  }
  std::u16string text;
  // Low byte first, as ToHexString writes it: "4100" gives 0x41 | 0x00 << 8, an 'A'. A third byte,
  // as in "410042", has no partner and becomes the replacement character below.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) text += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
  if (bytes.size() % 2 == 1) text += u'\uFFFD';  // half a code unit
  return ToUtf8(text);
}

std::string StringUtils::GetRandomString(int32_t count) {
  RequireNonNegative(count, "count");
  std::string out;
  out.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    // The index must stay below the length of the character set, so this relies on Range leaving
    // out its upper bound.
    out += kRandomCharacters[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(kRandomCharacters.size())))];
  }
  return out;
}

}  // namespace tovak::game
