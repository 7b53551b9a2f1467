/*
 * Turns one number into text by reducing it to decimal digits plus a point position, rounding
 * those digits, and writing them with the culture's signs and separators. ParseSpecifier chooses
 * between the standard writers and the custom-format interpreter. Integers get their digits from
 * to_string, floating values from printf or to_chars, depending on the format. Rounding has to
 * come before writing, because the writers print the digits as they stand. The Number is local to
 * each call and is modified in place along the way, so no state is shared between calls.
 */
#include "game/foundation/text/format_number.h"

// Index:
//   Number            a value as significant decimal digits and a scale
//   digit generation  exact integers; doubles and floats to n significant digits, to n decimals, shortest
//   standard formats  D F N G R
//   custom formats    sections, digit placeholders, grouping and scaling commas, %, per mille, E0, literals

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

#include "game/foundation/text/format.h"

namespace tovak::game::format_detail {
namespace {

// Takes three bytes in UTF-8, so the scanners compare it as a sequence before they switch on a
// single char.
constexpr std::string_view kPerMille = "\u2030";
constexpr int kMaxPrecision = 99;
// Significant digits a custom format keeps before it rounds at the format's last digit.
constexpr int kDoubleCustomDigits = 15;
constexpr int kSingleCustomDigits = 7;
// The least number of digits "G" shows before it switches to an exponent for the shortest text.
constexpr int kDoubleRoundTripDigits = 17;
constexpr int kSingleRoundTripDigits = 9;

// value = 0.<digits> x 10^scale; digits has no leading zeros and is empty for zero.
struct Number {
  // 1234.5 is "12345" with scale 4; 0.05 is "5" with scale -1. The scale fixes the point, so
  // trailing zeros may be dropped freely.
  std::string digits;
  int scale = 0;
  bool negative = false;
  bool floating = false;  // a float keeps the sign of a negative zero; an integer does not
};

struct Specifier {
  char kind = 0;  // 0 for a custom format
  // -1 means no precision was written, which differs from 0: "F" takes the culture's decimal
  // count, "F0" shows none.
  int precision = -1;
};

[[noreturn]] void Unsupported(std::string_view format) {
  throw FormatError("Format specifier '" + std::string(format) + "' is not supported");
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
char ToUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A letter alone or followed by digits only is a standard format; anything else is custom.
Specifier ParseSpecifier(std::string_view format) {
  if (format.empty()) return {'G', -1};
  if (!IsAsciiLetter(format[0])) return {};
  if (format.size() == 1) return {format[0], -1};
  int precision = 0;
  for (size_t i = 1; i < format.size(); ++i) {
    // One character that is not a digit makes the whole format custom: "E0" is a standard format,
    // "E+0" is a custom one.
    if (!IsAsciiDigit(format[i])) return {};
    // Capped at 100, so a long run of digits cannot overflow and still trips the check below.
    precision = std::min(precision * 10 + (format[i] - '0'), kMaxPrecision + 1);
  }
  if (precision > kMaxPrecision) {
    throw FormatError("Precision above " + std::to_string(kMaxPrecision) + " is not supported: '" +
                      std::string(format) + "'");
  }
  return {format[0], precision};
}

// A truncated sequence at the end of a format can carry the caller's index past its size; callers
// therefore compare with < and copy through substr, which clamps.
size_t Utf8SequenceLength(char lead) {
  auto byte = static_cast<unsigned char>(lead);
  if (byte < 0xC0) return 1;
  if (byte < 0xE0) return 2;
  if (byte < 0xF0) return 3;
  return 4;
}

// ---- digit generation ----

void StripTrailingZeros(Number& number) {
  while (!number.digits.empty() && number.digits.back() == '0') number.digits.pop_back();
  // All zeros leaves an empty string, and scale 0 completes the one form that stands for zero.
  if (number.digits.empty()) number.scale = 0;
}

// "d.ddde+XX" (from printf or to_chars) into digits and scale.
void ReadScientific(std::string_view text, Number& number) {
  size_t e = text.find('e');
  number.digits.clear();
  for (char c : text.substr(0, e)) {
    if (IsAsciiDigit(c)) number.digits += c;
  }
  int exponent = 0;
  // from_chars accepts a minus but not a plus, so the plus is stepped over first.
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
  // Scientific text has its point after the first digit and Number before it, hence the extra one:
  // "1.2345e+03" becomes "12345" with scale 4.
  number.scale = exponent + 1;
  StripTrailingZeros(number);
}

std::string Printf(const char* pattern, int precision, double value) {
  // Most results fit here. A large double in fixed notation can need over 300 characters; snprintf
  // then reports the full length, and the second pass prints into a string of that size.
  std::array<char, 128> small{};
  int length = std::snprintf(small.data(), small.size(), pattern, precision, value);
  if (length >= 0 && static_cast<size_t>(length) < small.size()) return std::string(small.data(), length);
  std::string big(static_cast<size_t>(length) + 1, '\0');
  std::snprintf(big.data(), big.size(), pattern, precision, value);
  big.resize(static_cast<size_t>(length));
  return big;
}

// The exact binary value rounded to `count` significant digits (half to even on an exact tie, which is
// what the C library's printf does with its exact arithmetic).
void FillSignificant(Number& number, double magnitude, int count) {
  // "%e" prints one digit before the point, so count - 1 decimals give `count` digits. At 15
  // digits, 1.005 becomes "1005", although its binary value lies slightly below that.
  ReadScientific(Printf("%.*e", count - 1, magnitude), number);
}

// The exact binary value rounded to `decimals` digits after the point.
void FillFixed(Number& number, double magnitude, int decimals) {
  std::string text = Printf("%.*f", decimals, magnitude);
  // With no decimals printf writes no point; find then returns npos and substr takes the whole
  // text as the integer part.
  size_t point = text.find('.');
  std::string integer = text.substr(0, point);
  number.digits = integer + (point == std::string::npos ? "" : text.substr(point + 1));
  // 0.05 with two decimals: "0" and "05" join to "005" with scale 1, then dropping two leading
  // zeros leaves "5" with scale -1.
  number.scale = static_cast<int>(integer.size());
  size_t leading = 0;
  while (leading < number.digits.size() && number.digits[leading] == '0') ++leading;
  number.digits.erase(0, leading);
  number.scale -= static_cast<int>(leading);
  StripTrailingZeros(number);
}

// Must stay generic: the shortest text of 0.1f is "1e-01", but the same value widened to double
// needs 17 digits.
template <class T>
void FillShortest(Number& number, T magnitude) {
  std::array<char, 64> buffer{};
  auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                    std::chars_format::scientific);
  (void)error;  // 64 characters hold any double
  ReadScientific(std::string_view(buffer.data(), static_cast<size_t>(end - buffer.data())), number);
}

// ---- shared pieces ----

// Keeps `pos` digits. Rounds half up on the next digit unless the digits are already correctly rounded.
void RoundNumber(Number& number, int pos, bool correctlyRounded) {
  std::string& digits = number.digits;
  int size = static_cast<int>(digits.size());
  int i = std::clamp(pos, 0, size);
  // A negative `pos` or one past the end fails i == pos, so nothing is rounded up: the value
  // becomes zero or keeps all its digits. With `pos` 0 the first digit still decides, so 0.5 can
  // round to 1.
  if (i == pos && i < size && !correctlyRounded && digits[static_cast<size_t>(i)] >= '5') {
    while (i > 0 && digits[static_cast<size_t>(i - 1)] == '9') --i;
    // Nines that take the carry would turn into trailing zeros, so they are cut off instead.
    // "1996" kept to 3 digits becomes "2" with the scale still 4, which is 2000.
    if (i > 0) {
      ++digits[static_cast<size_t>(i - 1)];
    } else {
      // All kept digits were nines: 0.996 at two digits becomes "1" with scale 1, which is 1.
      ++number.scale;
      digits[0] = '1';
      i = 1;
    }
  } else {
    while (i > 0 && digits[static_cast<size_t>(i - 1)] == '0') --i;
  }
  // Nothing is left, so the value is now zero. A floating value keeps its minus here, and
  // CustomText relies on that to write "-0".
  if (i == 0) {
    if (!number.floating) number.negative = false;
    number.scale = 0;
  }
  digits.resize(static_cast<size_t>(i));
}

// A negative exponent gets its sign regardless of `positiveSign`: with two digits at least, -5
// gives "E-05" and 5 gives "E+05".
void AppendExponent(std::string& out, const Culture& culture, int value, char symbol, int minDigits,
                    bool positiveSign) {
  out += symbol;
  if (value < 0) {
    out += culture.NegativeSign();
    value = -value;
  } else if (positiveSign) {
    out += culture.PositiveSign();
  }
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < minDigits) out.append(static_cast<size_t>(minDigits) - digits.size(), '0');
  out += digits;
}

// Integer digits with group separators: sizes from the right, the last repeating, 0 ending grouping.
void AppendGrouped(std::string& out, std::string_view integer, const std::vector<int>& sizes,
                   const std::string& separator) {
  // Sizes count from the right but text is written from the left, so groups are collected first
  // and emitted in reverse. 1234567 with size 3 gives "1,234,567", with sizes 3 and 2 "12,34,567".
  std::vector<std::string_view> groups;  // from the right
  size_t end = integer.size();
  size_t sizeIndex = 0;
  while (end > 0) {
    int size = sizeIndex < sizes.size() ? sizes[sizeIndex] : 0;
    // The >= stops at a group that fits exactly, so "123" gets no leading separator. A size of 0,
    // or no sizes at all, leaves the rest undivided.
    if (size <= 0 || static_cast<size_t>(size) >= end) {
      groups.push_back(integer.substr(0, end));
      break;
    }
    groups.push_back(integer.substr(end - static_cast<size_t>(size), static_cast<size_t>(size)));
    end -= static_cast<size_t>(size);
    if (sizeIndex + 1 < sizes.size()) ++sizeIndex;
  }
  for (size_t i = groups.size(); i-- > 0;) {
    out += groups[i];
    if (i > 0) out += separator;
  }
}

void AppendFixed(std::string& out, const Number& number, int decimals, bool grouped, const Culture& culture) {
  const std::string& digits = number.digits;
  size_t cur = 0;
  if (number.scale > 0) {
    std::string integer;
    // Dropped trailing zeros are put back up to the scale: "2" with scale 4 is written as "2000".
    for (int i = 0; i < number.scale; ++i) integer += static_cast<size_t>(i) < digits.size() ? digits[static_cast<size_t>(i)] : '0';
    cur = std::min(static_cast<size_t>(number.scale), digits.size());
    if (grouped) {
      AppendGrouped(out, integer, culture.GroupSizes(), culture.GroupSeparator());
    } else {
      out += integer;
    }
  } else {
    out += '0';
  }
  if (decimals <= 0) return;
  out += culture.DecimalSeparator();
  if (number.scale < 0) {
    // A negative scale counts the zeros between the point and the first digit. For 0.05 with two
    // decimals it writes one zero, then "5" fills the remaining place.
    int zeros = std::min(-number.scale, decimals);
    out.append(static_cast<size_t>(zeros), '0');
    decimals -= zeros;
  }
  for (; decimals > 0; --decimals) out += cur < digits.size() ? digits[cur++] : '0';
}

void AppendGeneral(std::string& out, const Number& number, int maxDigits, char exponentSymbol,
                   const Culture& culture) {
  const std::string& digits = number.digits;
  int digPos = number.scale;
  bool scientific = false;
  // Small values stay positional down to scale -3, so 0.0001 is written in full, while 0.00001
  // becomes "1E-05".
  if (digPos > maxDigits || digPos < -3) {
    digPos = 1;
    scientific = true;
  }
  size_t cur = 0;
  if (digPos > 0) {
    for (; digPos > 0; --digPos) out += cur < digits.size() ? digits[cur++] : '0';
  } else {
    out += '0';
  }
  if (cur < digits.size() || digPos < 0) {
    out += culture.DecimalSeparator();
    for (; digPos < 0; ++digPos) out += '0';
    while (cur < digits.size()) out += digits[cur++];
  }
  if (scientific) AppendExponent(out, culture, number.scale - 1, exponentSymbol, 2, true);
}

// ---- standard formats ----

std::string FixedText(Number& number, int decimals, bool grouped, const Culture& culture) {
  // Digits arrive either already rounded to `decimals` or from an integer with no fraction, so
  // this drops trailing zeros and clears the sign of an integer zero without changing the value.
  RoundNumber(number, number.scale + decimals, number.floating);
  std::string out;
  // NOTE: the number format's negative pattern is "-n" in every culture we ship.
  if (number.negative) out += culture.NegativeSign();
  AppendFixed(out, number, decimals, grouped, culture);
  return out;
}

std::string GeneralText(Number& number, int maxDigits, char exponentSymbol, const Culture& culture) {
  // An integer is rounded here: 12345 with "G2" keeps "12", and scale 5 above 2 selects the
  // exponent form "1.2E+04".
  RoundNumber(number, maxDigits, number.floating);
  std::string out;
  if (number.negative) out += culture.NegativeSign();
  AppendGeneral(out, number, maxDigits, exponentSymbol, culture);
  return out;
}

// ---- custom formats ----

// Where section `section` (0 positive, 1 negative, 2 zero) starts; 0 when the format has no such section.
size_t FindSection(std::string_view format, int section) {
  if (section == 0) return 0;
  size_t src = 0;
  while (src < format.size()) {
    // Quoted text and escaped characters are skipped whole, so a ';' inside them does not separate
    // sections.
    char ch = format[src++];
    switch (ch) {
      case '\'':
      case '"':
        while (src < format.size() && format[src++] != ch) {
        }
        break;
      case '\\':
        if (src < format.size()) src += Utf8SequenceLength(format[src]);
        break;
      case ';':
        if (--section != 0) break;
        // An empty section counts as absent. The result 0 is also the start of the first section,
        // which therefore serves as the fallback.
        if (src < format.size() && format[src] != ';') return src;
        return 0;
      default:
        break;
    }
  }
  return 0;
}

// Positions are counted in placeholders, not characters. "#,##0.00" has digitCount 6, decimalPos
// 4, firstDigit 3, lastDigit 6 and thousandPos 1.
struct SectionLayout {
  int digitCount = 0;    // digit placeholders
  int decimalPos = -1;   // placeholders before the decimal point
  int firstDigit = INT_MAX;  // placeholders before the first '0'
  int lastDigit = 0;     // placeholders up to and including the last '0'
  int thousandPos = -1;
  int thousandCount = 0;
  bool thousandSeps = false;
  bool scientific = false;
  int scaleAdjust = 0;   // powers of ten: % and per mille multiply, trailing commas divide
};

SectionLayout ReadSection(std::string_view format, size_t src) {
  SectionLayout layout;
  while (src < format.size() && format[src] != ';') {
    if (format.compare(src, kPerMille.size(), kPerMille) == 0) {
      layout.scaleAdjust += 3;
      src += kPerMille.size();
      continue;
    }
    char ch = format[src++];
    switch (ch) {
      case '#':
        ++layout.digitCount;
        break;
      case '0':
        if (layout.firstDigit == INT_MAX) layout.firstDigit = layout.digitCount;
        ++layout.digitCount;
        layout.lastDigit = layout.digitCount;
        break;
      case '.':
        if (layout.decimalPos < 0) layout.decimalPos = layout.digitCount;
        break;
      case ',':
        // Commas before the first placeholder or after the point have no effect.
        if (layout.digitCount > 0 && layout.decimalPos < 0) {
          // Commas with no placeholder between them form one run. A later run proves that the
          // earlier one was for grouping, and only the last run can still scale: "#,##0,," groups
          // and also divides by a million.
          if (layout.thousandPos >= 0) {
            if (layout.thousandPos == layout.digitCount) {
              ++layout.thousandCount;
              break;
            }
            layout.thousandSeps = true;
          }
          layout.thousandPos = layout.digitCount;
          layout.thousandCount = 1;
        }
        break;
      case '%':
        layout.scaleAdjust += 2;
        break;
      case '\'':
      case '"':
        while (src < format.size() && format[src++] != ch) {
        }
        break;
      case '\\':
        if (src < format.size()) src += Utf8SequenceLength(format[src]);
        break;
      case 'E':
      case 'e':
        if ((src < format.size() && format[src] == '0') ||
            (src + 1 < format.size() && (format[src] == '+' || format[src] == '-') && format[src + 1] == '0')) {
          // The first step passes the sign or the first zero. Exponent zeros are consumed here so
          // that they are not counted as digit placeholders.
          while (++src < format.size() && format[src] == '0') {
          }
          layout.scientific = true;
        }
        break;
      default:
        break;
    }
  }
  if (layout.decimalPos < 0) layout.decimalPos = layout.digitCount;
  if (layout.thousandPos >= 0) {
    // Commas right before the point (or the end) scale by 1000 each; any other comma groups.
    if (layout.thousandPos == layout.decimalPos) {
      layout.scaleAdjust -= layout.thousandCount * 3;
    } else {
      layout.thousandSeps = true;
    }
  }
  return layout;
}

std::string CustomText(Number& number, std::string_view format, const Culture& culture) {
  // The section is first chosen from the unrounded value; the loop revises the choice if rounding
  // leaves zero.
  size_t section = FindSection(format, number.digits.empty() ? 2 : number.negative ? 1 : 0);
  SectionLayout layout;
  // Runs at most twice: a second pass starts with empty digits and goes straight to the break.
  while (true) {
    layout = ReadSection(format, section);
    if (!number.digits.empty()) {
      // Must precede rounding, because scaling moves the cut: 0.256 with "0%" first becomes 25.6
      // and then rounds to "26%".
      number.scale += layout.scaleAdjust;
      // Fixed layouts keep the integer digits plus the decimals shown; exponent layouts keep one
      // digit for each placeholder. For 1.005 with "0.##" that is 1 + 3 - 1 = 3 digits, and "1005"
      // rounds up to "101".
      int pos = layout.scientific ? layout.digitCount : number.scale + layout.digitCount - layout.decimalPos;
      RoundNumber(number, pos, false);
      if (number.digits.empty()) {
        // Rounded to zero: the zero section applies when there is one.
        size_t zeroSection = FindSection(format, 2);
        if (zeroSection != section) {
          section = zeroSection;
          continue;
        }
      }
    } else {
      if (!number.floating) number.negative = false;
      number.scale = 0;
    }
    break;
  }

  const std::string& digits = number.digits;
  const int digitCount = layout.digitCount;
  const int decimalPos = layout.decimalPos;
  // From here on, positions count from the point: 1 is the units digit, 0 the first decimal. Zeros
  // are forced from `firstDigit` down to just above `lastDigit`, which are 1 and -2 for
  // "#,##0.00".
  const int firstDigit = layout.firstDigit < decimalPos ? decimalPos - layout.firstDigit : 0;
  const int lastDigit = layout.lastDigit > decimalPos ? decimalPos - layout.lastDigit : 0;
  bool scientific = layout.scientific;
  int digPos = scientific ? decimalPos : std::max(number.scale, decimalPos);
  // Positive when the number has more integer digits than placeholders, negative when leading
  // placeholders stay unused. With "#,##0", 1234567 gives 3 and 12 gives -2.
  int adjust = scientific ? 0 : number.scale - decimalPos;

  // Digit positions (counted from the point leftwards) after which a group separator goes.
  std::vector<int> separatorAfter;
  const bool thousandSeps = layout.thousandSeps && !culture.GroupSeparator().empty();
  if (thousandSeps) {
    const std::vector<int>& sizes = culture.GroupSizes();
    size_t sizeIndex = 0;
    int total = sizes.empty() ? 0 : sizes[0];
    int size = total;
    int totalDigits = digPos + (adjust < 0 ? adjust : 0);
    // Forced zeros count as digits for grouping, so "0,000" of 12 gives "0,012".
    int numDigits = std::max(firstDigit, totalDigits);
    // Seven digits with size 3 record 3 and 6. A size of 0 ends grouping.
    while (numDigits > total && size != 0) {
      separatorAfter.push_back(total);
      if (sizeIndex + 1 < sizes.size()) size = sizes[++sizeIndex];
      total += size;
    }
  }
  // Starts at the leftmost separator, since output runs from left to right.
  int separatorIndex = static_cast<int>(separatorAfter.size()) - 1;

  std::string out;
  // Expects `digPos` to still be the position of the digit just written, so callers lower it
  // afterwards.
  auto separatorHere = [&] {
    if (thousandSeps && digPos > 1 && separatorIndex >= 0 &&
        digPos == separatorAfter[static_cast<size_t>(separatorIndex)] + 1) {
      out += culture.GroupSeparator();
      --separatorIndex;
    }
  };

  // A section of its own for negative values supplies its own sign. Scale 0 is held back until the
  // end, where it is known whether anything was written.
  if (number.negative && section == 0 && number.scale != 0) out += culture.NegativeSign();
  bool decimalWritten = false;
  size_t cur = 0;
  size_t src = section;
  while (src < format.size() && format[src] != ';') {
    char ch = format[src];
    // The point is included because a format such as ".00" has no placeholder before it: 12.5 must
    // still print "12" first.
    if (adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
      // More integer digits than placeholders: they all go before the first placeholder.
      for (; adjust > 0; --adjust, --digPos) {
        out += cur < digits.size() ? digits[cur++] : '0';
        separatorHere();
      }
    }
    if (format.compare(src, kPerMille.size(), kPerMille) == 0) {
      out += culture.PerMilleSymbol();
      src += kPerMille.size();
      continue;
    }
    ++src;
    switch (ch) {
      case '#':
      case '0': {
        char digit = 0;
        // The number has not begun at this placeholder. "000" of 5 writes two zeros here and then
        // the digit, where '#' would write nothing.
        if (adjust < 0) {
          ++adjust;
          digit = digPos <= firstDigit ? '0' : 0;
        } else {
          // Once the digits run out, zeros are written as far as the last '0' of the format and
          // '#' adds nothing, so "0.##" of 1.5 ends after the 5.
          digit = cur < digits.size() ? digits[cur++] : digPos > lastDigit ? '0' : 0;
        }
        if (digit != 0) {
          out += digit;
          separatorHere();
        }
        --digPos;
        break;
      }
      case '.':
        if (digPos != 0 || decimalWritten) break;
        // The point appears when a decimal zero is forced or digits remain, so "0.##" of 3 is "3"
        // without a trailing point.
        if (lastDigit < 0 || (decimalPos < digitCount && cur < digits.size())) {
          out += culture.DecimalSeparator();
          decimalWritten = true;
        }
        break;
      case '%':
        out += culture.PercentSymbol();
        break;
      case ',':
        break;
      case '\'':
      case '"':
        while (src < format.size() && format[src] != ch) out += format[src++];
        // Steps over the closing quote; an unclosed literal runs to the end of the format.
        if (src < format.size()) ++src;
        break;
      case '\\':
        if (src < format.size()) {
          size_t length = Utf8SequenceLength(format[src]);
          out += format.substr(src, length);
          src += length;
        }
        break;
      case 'E':
      case 'e': {
        // Reached when the section has no exponent or it has already been written; the letter,
        // sign and zeros are then plain text.
        if (!scientific) {
          out += ch;
          if (src < format.size() && (format[src] == '+' || format[src] == '-')) out += format[src++];
          while (src < format.size() && format[src] == '0') out += format[src++];
          break;
        }
        bool positiveSign = false;
        int minDigits = 0;
        if (src < format.size() && format[src] == '0') {
          ++minDigits;
        } else if (src + 1 < format.size() && format[src] == '+' && format[src + 1] == '0') {
          positiveSign = true;
        } else if (!(src + 1 < format.size() && format[src] == '-' && format[src + 1] == '0')) {
          out += ch;
          break;
        }
        while (++src < format.size() && format[src] == '0') ++minDigits;
        // The integer placeholders take the first digits, and the exponent covers the rest. 1234.5
        // with "0.00E+00" keeps "123" at scale 4, so 4 - 1 = 3 gives "1.23E+03".
        int exponent = digits.empty() ? 0 : number.scale - decimalPos;
        AppendExponent(out, culture, exponent, ch, std::min(minDigits, 10), positiveSign);
        scientific = false;
        break;
      }
      default:
        out += ch;
        break;
    }
  }
  // Covers values such as -0.5 and negative zero. Output that stayed empty gets no sign, so "#" of
  // -0.001 is "" and not "-".
  if (number.negative && section == 0 && number.scale == 0 && !out.empty()) out.insert(0, culture.NegativeSign());
  return out;
}

// ---- floating point ----

template <class T>
std::string FormatFloating(T value, std::string_view format, const Culture& culture) {
  constexpr bool kSingle = std::is_same_v<T, float>;
  // NaN and infinities leave before the format is parsed, so even an unsupported format does not
  // throw for them.
  if (std::isnan(value)) return culture.NaNSymbol();
  if (std::isinf(value)) return value < 0 ? culture.NegativeInfinitySymbol() : culture.PositiveInfinitySymbol();

  Number number;
  number.floating = true;
  // signbit also sees the minus of -0.0, which a comparison with zero would miss.
  number.negative = std::signbit(value);
  const T magnitude = std::fabs(value);
  const bool zero = magnitude == 0;
  const Specifier specifier = ParseSpecifier(format);
  if (specifier.kind == 0) {
    // Zero keeps its digits empty, the form CustomText tests for.
    if (!zero) FillSignificant(number, static_cast<double>(magnitude), kSingle ? kSingleCustomDigits : kDoubleCustomDigits);
    return CustomText(number, format, culture);
  }
  int precision = specifier.precision;
  switch (ToUpperAscii(specifier.kind)) {
    case 'F':
    case 'N': {
      if (precision < 0) precision = culture.NumberDecimalDigits();
      if (!zero) FillFixed(number, static_cast<double>(magnitude), precision);
      return FixedText(number, precision, ToUpperAscii(specifier.kind) == 'N', culture);
    }
    case 'G':
    case 'R': {
      // "G0" behaves like "G", and "R" ignores its precision.
      if (precision == 0 || ToUpperAscii(specifier.kind) == 'R') precision = -1;
      if (!zero) {
        if (precision < 0) {
          FillShortest(number, magnitude);
        } else {
          FillSignificant(number, static_cast<double>(magnitude), precision);
        }
      }
      int maxDigits = precision;
      if (precision < 0) {
        // The shortest text keeps at least this many digits before it switches to an exponent, so that
        // -60 stays "-60" rather than "-6E+01".
        maxDigits = std::max(static_cast<int>(number.digits.size()), kSingle ? kSingleRoundTripDigits : kDoubleRoundTripDigits);
      }
      char exponentSymbol = (specifier.kind == 'G' || specifier.kind == 'R') ? 'E' : 'e';
      return GeneralText(number, maxDigits, exponentSymbol, culture);
    }
    // "D" lands here, since it formats integers alone.
    default:
      Unsupported(format);
  }
}

}  // namespace

std::string FormatInteger(uint64_t magnitude, bool negative, std::string_view format, const Culture& culture) {
  const Specifier specifier = ParseSpecifier(format);
  const char kind = ToUpperAscii(specifier.kind);
  // These two need no rounding, so they print the integer directly. The width leaves out the sign:
  // "D5" of -42 is "-00042".
  if (kind == 'D' || (kind == 'G' && specifier.precision < 1)) {
    std::string digits = std::to_string(magnitude);
    int width = kind == 'D' ? specifier.precision : -1;
    if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return negative ? culture.NegativeSign() + digits : digits;
  }

  Number number;
  number.negative = negative;
  if (magnitude != 0) {
    number.digits = std::to_string(magnitude);  // trailing zeros go in RoundNumber
    number.scale = static_cast<int>(number.digits.size());
  }
  if (specifier.kind == 0) return CustomText(number, format, culture);
  int precision = specifier.precision;
  switch (kind) {
    case 'F':
    case 'N':
      if (precision < 0) precision = culture.NumberDecimalDigits();
      return FixedText(number, precision, kind == 'N', culture);
    case 'G':
      // The precision is at least 1 here, because smaller values returned above.
      return GeneralText(number, precision, specifier.kind == 'G' ? 'E' : 'e', culture);
    default:
      Unsupported(format);
  }
}

std::string FormatDouble(double value, std::string_view format, const Culture& culture) {
  return FormatFloating(value, format, culture);
}

// Picks the float instantiation, so 0.1f prints as "0.1"; as a double it would print as
// "0.10000000149011612".
std::string FormatSingle(float value, std::string_view format, const Culture& culture) {
  return FormatFloating(value, format, culture);
}

}  // namespace tovak::game::format_detail
