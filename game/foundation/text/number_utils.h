#pragma once
// Abbreviated amounts for gem balances, bets and rewards ("12.345", "123,46K", "1,5M"), with the suffixes of
// the string table. Main thread only (the suffixes come from engine::Localization).

#include <cstdint>
#include <string>
#include <string_view>

namespace tovak::game {

class NumberUtils {
 public:
  // Below 100,000 (by magnitude) dot-grouped; then divided into thousands, millions, billions or
  // trillions with up to two decimals and the suffix "NUMBER_ABBREVIATION.THOUSAND" (... "MILLION",
  // "BILLION", "TRILLION"); "-" in front of a negative amount. A failure logs "Error in AbbreviateNumber: "
  // with its message and gives "".
  static std::string ToAbbreviatedValue(int64_t source);
  static std::string ToAbbreviatedValue(int64_t source, bool includeDollar);
  // number / divisor as "0.##" in "el-GR", then the suffix (123456 / 1000 gives "123,46").
  static std::string FormatNumber(int64_t number, int64_t divisor, std::string_view suffix);
};

}  // namespace tovak::game
