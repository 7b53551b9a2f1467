/*
 * Checks the reward arithmetic at the points where a detour through float, double or 32 bits, or a
 * wrapping sum, would give another result. The functions are called directly, without a fixture,
 * and the expected values are literals or built from kMax and kMin.
 */
#include "game/mainmenu/reward_amounts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tovak::game {
namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(RewardAmountsTest, MultiplyingIsExactTruncatesTowardZeroAndHoldsAtTheLimits) {
  struct Case {
    int64_t value;
    float multiplier;
    int64_t expected;
  };
  // 16777217 is 2^24 + 1 and 9007199254740993 is 2^53 + 1, the first whole numbers a float and a
  // double cannot hold, so a conversion of the value to either would show. The negative rows pin
  // the direction of the cut: 7 x -1.5 is -10.5 and gives -10, not -11.
  const Case cases[] = {
      {3, 2.5f, 7},  // the small result the round flow is known by
      {1, 2.0f, 2},
      {-3, 2.5f, -7},
      {5, 0.0f, 0},
      {7, -1.5f, -10},
      // a float's product would round these; the exact product does not
      {16'777'217, 1.0f, 16'777'217},
      {9'007'199'254'740'993, 3.0f, 27'021'597'764'222'979},
      {4'000'000'000'000'000'000, 2.0f, 8'000'000'000'000'000'000},
      {kMax, 1.0f, kMax},
      {kMax / 2 + 1, 2.0f, kMax},  // one past the limit
      {kMax, 1e30f, kMax},
      {kMin, 2.0f, kMin},
      {kMax, 0.1f, 922'337'217'429'372'927},  // 0.1f is 13421773 / 2^27
      {12, std::numeric_limits<float>::infinity(), 0},
      {12, std::nanf(""), 0},
      {12, std::numeric_limits<float>::denorm_min(), 0},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message, as the rows share one EXPECT_EQ.
    SCOPED_TRACE(std::to_string(c.value) + " x " + std::to_string(c.multiplier));
    EXPECT_EQ(MultiplyValue(c.value, c.multiplier), c.expected);
  }
}

TEST(RewardAmountsTest, TheCountUpIsExactAtEveryStepAndEndsOnTheTotal) {
  EXPECT_EQ(CountedUpAmount(1000, 0), 0);
  EXPECT_EQ(CountedUpAmount(1000, -0.5), 0);
  EXPECT_EQ(CountedUpAmount(1000, 0.5), 500);
  EXPECT_EQ(CountedUpAmount(1000, 1), 1000);
  EXPECT_EQ(CountedUpAmount(1000, 1.7), 1000);
  EXPECT_EQ(CountedUpAmount(kMax, 1), kMax);  // no float or 32-bit step on the way
  EXPECT_EQ(CountedUpAmount(kMax, 0.5), kMax / 2);
  EXPECT_EQ(CountedUpAmount(5'000'000'000, 0.25), 1'250'000'000);  // past the 32-bit range
  // Samples 61 points from 0 to 1 close to the 64-bit limit: the shown amount may neither drop
  // between two of them nor pass the total.
  int64_t previous = 0;
  for (int step = 0; step <= 60; ++step) {
    // 60.0 keeps the division in floating point; whole-number division would give 0 for each step
    // before 60.
    const int64_t shown = CountedUpAmount(kMax - 3, step / 60.0);
    EXPECT_GE(shown, previous);
    EXPECT_LE(shown, kMax - 3);
    previous = shown;
  }
}

TEST(RewardAmountsTest, SumsArePerProductTypeInFirstSeenOrderAndHoldAtTheLimit) {
  const std::vector<ProductItem> items{{ProductType::Gem, 5}, {ProductType::LuckyChest, 1},
                                       {ProductType::Gem, 7}, {ProductType::SpecialWheel, 2},
                                       {ProductType::LuckyChest, 2}};
  // Gem leads because it is seen first, with 5 + 7 in one entry; LuckyChest adds 1 + 2 although a
  // SpecialWheel stands between them.
  EXPECT_EQ(SumByProductType(items), (std::vector<ProductItem>{{ProductType::Gem, 12}, {ProductType::LuckyChest, 3},
                                                               {ProductType::SpecialWheel, 2}}));
  EXPECT_EQ(SumOfType(items, ProductType::Gem), 12);
  EXPECT_EQ(SumOfType(items, ProductType::RemoveAds), 0);
  EXPECT_EQ(SumOfType({{ProductType::Gem, kMax}, {ProductType::Gem, kMax}}, ProductType::Gem), kMax);
  EXPECT_EQ(SumByProductType({{ProductType::Gem, kMax}, {ProductType::Gem, 1}}),
            (std::vector<ProductItem>{{ProductType::Gem, kMax}}));
  EXPECT_EQ(PaidItems({}), (std::vector<ProductItem>{{ProductType::Gem, 0}}));
  EXPECT_EQ(PaidItems({{ProductType::LuckyChest, 1}}), (std::vector<ProductItem>{{ProductType::LuckyChest, 1}}));
}

}  // namespace
}  // namespace tovak::game
