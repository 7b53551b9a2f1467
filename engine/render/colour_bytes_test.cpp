// A channel's byte rounds as lround rounds the channel times 255, at every kind of value: the floats next
// to each half-way point, a spread of all floats in (0, 1), and the ends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/render/colour_bytes.h"

namespace tovak::engine::render {
namespace {

Uint8 ByLround(float v) {
  if (!(v > 0)) return 0;
  return v >= 1 ? 255 : static_cast<Uint8>(std::lround(v * 255.0f));
}

TEST(ColourBytesTest, ChannelsRoundAsLroundDoes) {
  // Every product a few floats either side of k + 0.5, where rounding a sum in float would go wrong.
  for (int k = 0; k < 255; ++k) {
    float v = (static_cast<float>(k) + 0.5f) / 255.0f;
    for (int i = 0; i < 8; ++i) v = std::nextafter(v, 0.0f);
    for (int i = 0; i < 16; ++i, v = std::nextafter(v, 1.0f)) ASSERT_EQ(ToByte(v), ByLround(v)) << v;
  }
  // A spread over the bit patterns of (0, 1).
  for (uint32_t bits = 1; bits < 0x3f800000u; bits += 9973) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    ASSERT_EQ(ToByte(v), ByLround(v)) << v;
  }
  for (const float v : {0.0f, -0.0f, -1.0f, 1.0f, 2.0f, std::numeric_limits<float>::quiet_NaN(),
                        std::numeric_limits<float>::infinity(), std::nextafter(1.0f, 0.0f)})
    EXPECT_EQ(ToByte(v), ByLround(v)) << v;
}

}  // namespace
}  // namespace tovak::engine::render
