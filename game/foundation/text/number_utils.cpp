/*
 * Shortens amounts to a number with a unit suffix. ToAbbreviatedValue picks the range from the
 * unsigned magnitude, formats it through StringUtils or Quotient, and puts the sign back last. The
 * number format is fixed to "el-GR", while the suffix comes from LocalizationUtils, so the two can
 * follow different languages.
 */
#include "game/foundation/text/number_utils.h"

#include <exception>
#include <limits>

#include "engine/core/debug.h"
#include "game/foundation/text/format.h"
#include "game/foundation/text/localization_utils.h"
#include "game/foundation/text/string_utils.h"

namespace tovak::game {
namespace {

std::string Quotient(double number, double divisor, std::string_view suffix) {
  // NOTE: a zero divisor gives an infinite (or NaN) quotient, as the double division does.
  double quotient = divisor != 0 ? number / divisor
                    : number > 0 ? std::numeric_limits<double>::infinity()
                    : number < 0 ? -std::numeric_limits<double>::infinity()
                                 : std::numeric_limits<double>::quiet_NaN();
  static const Culture& greek = Culture::Get("el-GR");
  // "0.##" rounds to two decimals and drops trailing zeros: 123.456 gives "123,46" and 1.5 gives
  // "1,5".
  return FormatValue(quotient, "0.##", greek) + std::string(suffix);
}

std::string Abbreviate(uint64_t magnitude, double divisor, std::string_view key) {
  return Quotient(static_cast<double>(magnitude), divisor, LocalizationUtils::GetLocalizedSuffix(key));
}

}  // namespace

std::string NumberUtils::ToAbbreviatedValue(int64_t source) {
  try {
    // NOTE: the magnitude is unsigned, so the lowest amount abbreviates too rather than overflowing.
    uint64_t n = source < 0 ? 0 - static_cast<uint64_t>(source) : static_cast<uint64_t>(source);
    std::string text;
    if (n < 100'000) {
      // The cast picks the int64_t overload; a uint64_t would match that one and the double one
      // equally well, which does not compile.
      text = StringUtils::ToDotNumber(static_cast<int64_t>(n));
    } else if (n < 1'000'000) {
      // The range is chosen before rounding, so 999999 stays here and 999.999 comes out as "1000"
      // with the thousand suffix.
      text = Abbreviate(n, 1e3, "NUMBER_ABBREVIATION.THOUSAND");
    } else if (n < 1'000'000'000) {
      text = Abbreviate(n, 1e6, "NUMBER_ABBREVIATION.MILLION");
    } else if (n < 1'000'000'000'000) {
      text = Abbreviate(n, 1e9, "NUMBER_ABBREVIATION.BILLION");
    } else {
      text = Abbreviate(n, 1e12, "NUMBER_ABBREVIATION.TRILLION");
    }
    // The branches above see only the magnitude, so the sign is added here once for all of them.
    return source < 0 ? "-" + text : text;
  } catch (const std::exception& error) {
    engine::Debug::LogError(std::string("Error in AbbreviateNumber: ") + error.what());
    return {};
  }
}

std::string NumberUtils::ToAbbreviatedValue(int64_t source, bool includeDollar) {
  // The dollar sign goes before the minus sign: -1500000 gives "$-1,5M" with English suffixes.
  return includeDollar ? "$" + ToAbbreviatedValue(source) : ToAbbreviatedValue(source);
}

// Takes the divisor and suffix as given, without choosing a range. Unlike ToAbbreviatedValue it
// catches nothing, so a failure in formatting reaches the caller.
std::string NumberUtils::FormatNumber(int64_t number, int64_t divisor, std::string_view suffix) {
  return Quotient(static_cast<double>(number), static_cast<double>(divisor), suffix);
}

}  // namespace tovak::game
