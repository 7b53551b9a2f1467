#include "game/games/limbo/limbo_number_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "game/foundation/text/format.h"

namespace tovak::game {
namespace {

constexpr int kSignificantDigits = 7;  // a float's digits in a custom format
constexpr int kDecimals = 2;

// The magnitude to 7 significant digits, rounded half away from zero to two decimals, in hundredths.
// False when it does not fit in 18 digits.
bool Hundredths(float magnitude, uint64_t& hundredths) {
  char digits[32];
  // "d.dddddde+XX": the exact binary value to 7 significant digits.
  const int length = std::snprintf(digits, sizeof digits, "%.*e", kSignificantDigits - 1, static_cast<double>(magnitude));
  if (length <= 0 || length >= static_cast<int>(sizeof digits)) return false;
  const int exponent = std::atoi(digits + kSignificantDigits + 2);
  // Digit k (0 the leading one) weighs 10^(exponent - k); those down to 10^-2 are kept.
  const int kept = exponent + kDecimals + 1;
  if (kept > 18) return false;
  uint64_t value = 0;
  for (int k = 0; k < kept; ++k) {
    const int digit = k < kSignificantDigits ? digits[k == 0 ? 0 : k + 1] - '0' : 0;
    value = value * 10 + static_cast<uint64_t>(digit);
  }
  if (kept >= 0 && kept < kSignificantDigits && digits[kept == 0 ? 0 : kept + 1] >= '5') ++value;
  hundredths = value;
  return true;
}

}  // namespace

void WriteTwoDecimalsText(std::string& text, std::string_view prefix, float value) {
  text.assign(prefix);
  uint64_t hundredths = 0;
  if (!std::isfinite(value) || !Hundredths(std::fabs(value), hundredths)) {
    text.append(FormatValue(value, "0.##"));  // beyond any counter's values
    return;
  }
  if (std::signbit(value) && value != 0) text.push_back('-');
  char whole[24];
  const int length = std::snprintf(whole, sizeof whole, "%llu", static_cast<unsigned long long>(hundredths / 100));
  text.append(whole, static_cast<size_t>(length));
  const auto cents = static_cast<unsigned>(hundredths % 100);
  if (cents == 0) return;
  text.push_back('.');
  text.push_back(static_cast<char>('0' + cents / 10));
  if (cents % 10 != 0) text.push_back(static_cast<char>('0' + cents % 10));
}

}  // namespace tovak::game
