// RoundToLong answers as lround: next to every half-way point of small numbers, over a spread of all finite
// floats of either sign, and at the ends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/render/rounding.h"

namespace tovak::engine::render {
namespace {

TEST(RoundingTest, RoundsAsLroundDoes) {
  for (int k = -600; k < 600; ++k) {
    float v = static_cast<float>(k) + 0.5f;
    for (int i = 0; i < 8; ++i) v = std::nextafter(v, -1e9f);
    for (int i = 0; i < 16; ++i, v = std::nextafter(v, 1e9f)) ASSERT_EQ(RoundToLong(v), std::lround(v)) << v;
  }
  // Every finite float of either sign whose rounding fits a long, in steps over the bit patterns.
  for (uint32_t bits = 0; bits < 0x5effffffu; bits += 7919) {
    for (const uint32_t sign : {0u, 0x80000000u}) {
      const uint32_t pattern = bits | sign;
      float v;
      std::memcpy(&v, &pattern, sizeof v);
      ASSERT_EQ(RoundToLong(v), std::lround(v)) << v;
    }
  }
  for (const float v : {0.0f, -0.0f, 0.5f, -0.5f, 1.5f, -1.5f, 2.5f, 8388607.5f, 4503599627370496.0f, -4503599627370496.0f})
    EXPECT_EQ(RoundToLong(v), std::lround(v)) << v;
}

}  // namespace
}  // namespace tovak::engine::render
