#pragma once
// Rounding floats to whole numbers in the drawing's inner loops: the answers of lround (half away from
// zero) without a library call.

#include <cmath>

namespace tovak::engine::render {

// A float below 2^52 plus a half is exact in double, so truncating the sum rounds the float; larger and
// non-finite values go to lround itself.
inline long RoundToLong(float v) {
  constexpr float kExactBelow = 4503599627370496.0f;  // 2^52
  if (!(std::fabs(v) < kExactBelow)) return std::lround(v);
  const double d = v;
  return d >= 0 ? static_cast<long>(d + 0.5) : -static_cast<long>(-d + 0.5);
}

}  // namespace tovak::engine::render
