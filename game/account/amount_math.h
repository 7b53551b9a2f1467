#pragma once
// Gem amounts scaled by a configured factor (a slice's rewarded-video multiplier, a level's ad multiplier).

#include <cstdint>
#include <limits>

namespace tovak::game {

// value * factor, held at the 64-bit limits when the product does not fit.
// NOTE: a configured factor is outside input; an overflowing product must not wrap into a negative reward.
inline int64_t MultiplyAmount(int64_t value, int64_t factor) {
  int64_t product = 0;
  if (!__builtin_mul_overflow(value, factor, &product)) return product;
  return (value < 0) == (factor < 0) ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

}  // namespace tovak::game
