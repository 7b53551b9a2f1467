#pragma once
// Checked and saturating 64-bit arithmetic, for amounts, times and factors that come from stored or
// configured data: the Checked forms refuse a result outside the 64-bit range, the Saturating forms hold
// it at the nearest limit. Never wraps. Thread-safe.

#include <cstdint>
#include <limits>
#include <optional>

namespace tovak::game {

// a + b; none when it does not fit.
inline std::optional<int64_t> CheckedAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
  return sum;
}

// a - b; none when it does not fit.
inline std::optional<int64_t> CheckedSubtract(int64_t a, int64_t b) {
  int64_t difference = 0;
  if (__builtin_sub_overflow(a, b, &difference)) return std::nullopt;
  return difference;
}

// a * b; none when it does not fit.
inline std::optional<int64_t> CheckedMultiply(int64_t a, int64_t b) {
  int64_t product = 0;
  if (__builtin_mul_overflow(a, b, &product)) return std::nullopt;
  return product;
}

// a + b, held at the limit it passes.
inline int64_t SaturatingAdd(int64_t a, int64_t b) {
  if (const std::optional<int64_t> sum = CheckedAdd(a, b)) return *sum;
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// a - b, held at the limit it passes.
inline int64_t SaturatingSubtract(int64_t a, int64_t b) {
  if (const std::optional<int64_t> difference = CheckedSubtract(a, b)) return *difference;
  return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// a * b, held at the limit it passes.
inline int64_t SaturatingMultiply(int64_t a, int64_t b) {
  if (const std::optional<int64_t> product = CheckedMultiply(a, b)) return *product;
  return (a < 0) == (b < 0) ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

}  // namespace tovak::game
