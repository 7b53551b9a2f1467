/*
 * Counts how often the cache really calls its formatter, which tells a remembered text from a
 * fresh one. The cases go from repeated numbers through cultures and signed zeros to pushing old
 * entries out.
 */
#include "game/games/plinko/number_text_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "game/foundation/text/format.h"

namespace tovak::game {
namespace {

TEST(NumberTextCacheTest, FormatsANumberOncePerCultureAndForgetsTheOldestBeyondItsCapacity) {
  NumberTextCache cache;
  int formatted = 0;
  const auto format = [&](float value, const Culture& culture) {
    ++formatted;
    return Format("{0}x", {value}, culture);
  };
  const Culture& english = Culture::Get("en-US");
  const Culture& greek = Culture::Get("el-GR");
  EXPECT_EQ(cache.Get(1.5f, english, format), "1.5x");
  EXPECT_EQ(cache.Get(1.5f, english, format), "1.5x");
  EXPECT_EQ(formatted, 1);
  EXPECT_EQ(cache.Get(1.5f, greek, format), "1,5x") << "a culture of its own";
  EXPECT_EQ(cache.Get(-0.0f, english, format), "-0x") << "told apart from 0 by its bits";
  EXPECT_EQ(cache.Get(0.0f, english, format), "0x");
  EXPECT_EQ(formatted, 4);

  // These 48 numbers, 100 to 147, fill the whole cache and push out the four entries made above.
  for (int i = 0; i < static_cast<int>(NumberTextCache::Capacity); ++i) cache.Get(100.0f + static_cast<float>(i), english, format);
  formatted = 0;
  EXPECT_EQ(cache.Get(100.0f + static_cast<float>(NumberTextCache::Capacity - 1), english, format), "147x");
  EXPECT_EQ(formatted, 0);
  // The 1.5 entry was among those pushed out, so it is formatted again.
  EXPECT_EQ(cache.Get(1.5f, english, format), "1.5x");
  EXPECT_EQ(formatted, 1) << "the oldest went first";
}

}  // namespace
}  // namespace tovak::game
