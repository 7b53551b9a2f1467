// The inline byte comparison answers as memcmp does, for sizes with and without a tail of words and bytes,
// over seeded pairs that differ in one byte anywhere (or not at all), and for floats whose values are
// equal but whose bits are not (a zero's sign) and for a NaN against itself.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <random>

#include "engine/render/same_bytes.h"

namespace tovak::engine::render {
namespace {

template <size_t Size>
void ExpectLikeMemcmp(std::mt19937& random) {
  for (int pair = 0; pair < 200; ++pair) {
    std::array<unsigned char, Size> a{}, b{};
    for (unsigned char& c : a) c = static_cast<unsigned char>(random());
    b = a;
    if (pair % 4 != 0) b[random() % Size] ^= static_cast<unsigned char>(1u << (random() % 8));
    ASSERT_EQ(SameBytesOf<Size>(a.data(), b.data()), std::memcmp(a.data(), b.data(), Size) == 0) << Size;
  }
}

TEST(SameBytesTest, AnswersAsMemcmpForEverySizeKind) {
  std::mt19937 random(20261229u);
  ExpectLikeMemcmp<1>(random);
  ExpectLikeMemcmp<4>(random);
  ExpectLikeMemcmp<7>(random);
  ExpectLikeMemcmp<8>(random);
  ExpectLikeMemcmp<20>(random);
  ExpectLikeMemcmp<23>(random);
  ExpectLikeMemcmp<64>(random);
  ExpectLikeMemcmp<124>(random);
}

TEST(SameBytesTest, FloatsCompareByTheirBits) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(SameBytes(nan, nan));
  EXPECT_FALSE(SameBytes(0.0f, -0.0f));
  EXPECT_TRUE(SameBytes(1.5f, 1.5f));
  EXPECT_FALSE(SameBytes(1.5f, std::nextafter(1.5f, 2.0f)));
}

}  // namespace
}  // namespace tovak::engine::render
