/*
 * Computes reward amounts in whole numbers: sums per product type, a value times a float, part of
 * a total, and what is left to pay. Sums and differences go through saturating helpers, while
 * products are formed in 128 bits and brought back to 64 by Clamp. The functions that return lists
 * build on SumByProductType and keep its first-seen order.
 */
#include "game/mainmenu/reward_amounts.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/foundation/text/checked_math.h"

namespace tovak::game {
namespace {

__extension__ typedef __int128 Wide;  // a 64-bit value times a float's 24-bit significand fits

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

int64_t Clamp(Wide value) {
  if (value > kMax) return kMax;
  if (value < kMin) return kMin;
  return static_cast<int64_t>(value);
}

}  // namespace

std::vector<ProductItem> SumByProductType(const std::vector<ProductItem>& items) {
  std::vector<ProductItem> sums;
  for (const ProductItem& item : items) {
    auto found = std::find_if(sums.begin(), sums.end(),
                              [&](const ProductItem& sum) { return sum.ProductType() == item.ProductType(); });
    if (found == sums.end()) {
      sums.emplace_back(item.ProductType(), item.Value());
    } else {
      found->SetValue(SaturatingAdd(found->Value(), item.Value()));
    }
  }
  return sums;
}

int64_t SumOfType(const std::vector<ProductItem>& items, ProductType type) {
  int64_t sum = 0;
  for (const ProductItem& item : items)
    if (item.ProductType() == type) sum = SaturatingAdd(sum, item.Value());
  return sum;
}

int64_t MultiplyValue(int64_t value, float multiplier) {
  if (!std::isfinite(multiplier) || multiplier == 0.0f || value == 0) return 0;
  // multiplier = significand x 2^exponent exactly, the significand a whole number below 2^24.
  int exponent = 0;
  // For 3 x 2.5, frexp gives 0.625 and exponent 2, so the significand is 10485760 and the exponent
  // ends at -22; 31457280 / 2^22 is 7.5, cut to 7.
  const float fraction = std::frexp(multiplier, &exponent);
  const auto significand = static_cast<int64_t>(std::ldexp(fraction, 24));
  exponent -= 24;
  const Wide product = static_cast<Wide>(value) * significand;
  if (exponent >= 0) {
    // NOTE: the float's exponent reaches 104, so check the shift against the limit before making it.
    const Wide limit = Wide(kMax) >> exponent;
    if (product > limit) return kMax;
    // The negative side reaches one further: with exponent 1 the limit is 2^62 - 1, and a product
    // of -2^62 still doubles to exactly kMin.
    if (product < -limit - 1) return kMin;
    return Clamp(product * (Wide(1) << exponent));
  }
  // The product stays within 2^87 in magnitude, so the quotient would be under 1; returning here
  // also keeps the shift below inside 128 bits.
  if (exponent <= -100) return 0;
  const Wide divisor = Wide(1) << (-exponent);
  return Clamp(product / divisor);  // division truncates toward zero
}

int64_t CountedUpAmount(int64_t total, double progress) {
  // Written as a negation so that NaN gives 0 too.
  if (!(progress > 0)) return 0;
  if (progress >= 1) return total;
  constexpr int64_t kSteps = int64_t{1} << 30;
  // Progress becomes whole steps of 2^-30: 0.25 is 268435456 of them, and a total of 1000 then
  // gives 250.
  const auto step = static_cast<int64_t>(progress * static_cast<double>(kSteps));
  return Clamp(static_cast<Wide>(total) * step / kSteps);
}

std::vector<ProductItem> ItemsLeftToPay(const std::vector<ProductItem>& owed, const std::vector<ProductItem>& paid) {
  std::vector<ProductItem> left;
  for (const ProductItem& sum : SumByProductType(owed)) {
    // A type paid in full or beyond is left out.
    const int64_t rest = SaturatingSubtract(sum.Value(), SumOfType(paid, sum.ProductType()));
    if (rest > 0) left.emplace_back(sum.ProductType(), rest);
  }
  return left;
}

std::vector<ProductItem> PaidItems(const std::vector<ProductItem>& items) {
  std::vector<ProductItem> paid = SumByProductType(items);
  if (paid.empty()) paid.emplace_back(ProductType::Gem, 0);
  return paid;
}

}  // namespace tovak::game
