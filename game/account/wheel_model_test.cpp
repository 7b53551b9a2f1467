/*
 * Checks parsing, writing, the weighted draw and reward scaling of the wheel, with randomness
 * replaced by scripted numbers. Feed installs a SequenceSource as the source behind
 * engine::Random, so the slice that Run picks can be predicted. That source is shared state, and
 * TearDown resets it after each test so that no script reaches the next one. Wheels come from a
 * fixture, from inline JSON or from WithWeights, whose slices carry just a weight and an index.
 */
#include "game/account/wheel_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/random.h"
#include "game/account/account_test_util.h"

namespace tovak::game {
namespace {

using account_test::ParseModel;
using account_test::ReadFixture;

// Hands out the given numbers; Random::Range(0, n) then gives each number modulo n.
class SequenceSource final : public engine::IRandomSource {
 public:
  explicit SequenceSource(std::vector<uint64_t> values) : values_(std::move(values)) {}
  // Starts over when the list is used up. The list must not be empty, since the modulo would then
  // divide by zero.
  uint64_t NextU64() override { return values_[next_++ % values_.size()]; }

 private:
  std::vector<uint64_t> values_;
  size_t next_ = 0;
};

class WheelModelTest : public ::testing::Test {
 protected:
  void TearDown() override { engine::Random::SetSource(nullptr); }

  static void Feed(std::vector<uint64_t> values) {
    engine::Random::SetSource(std::make_unique<SequenceSource>(std::move(values)));
  }
  static WheelModel WithWeights(const std::vector<int32_t>& weights) {
    WheelModel wheel;
    for (int32_t weight : weights) {
      FortuneWheelItemModel item;
      item.Chance = weight;
      wheel.Items.push_back(item);
    }
    // Needed because DrawTable tells the slices apart by Index, which is 0 for all of them until
    // this call.
    wheel.UpdateIndex();
    return wheel;
  }
  // The index of the slice each draw r in [0, n) chooses.
  static std::vector<int32_t> DrawTable(const WheelModel& wheel, uint64_t n) {
    // n should be the wheel's total weight: each r then survives the modulo unchanged, and every
    // possible draw is tried exactly once.
    std::vector<uint64_t> draws;
    for (uint64_t r = 0; r < n; ++r) draws.push_back(r);
    Feed(draws);
    std::vector<int32_t> chosen;
    for (uint64_t r = 0; r < n; ++r) chosen.push_back(wheel.Run().Index);
    return chosen;
  }
};

TEST_F(WheelModelTest, ParsesTheWheelAndNumbersItsSlices) {
  WheelModel wheel = ParseModel<WheelModel>(ReadFixture("fortune_wheel.json"));
  EXPECT_EQ(wheel.IntervalMs, 14400000);
  ASSERT_EQ(wheel.Items.size(), 3u);
  const FortuneWheelItemModel& first = wheel.Items[0];
  EXPECT_EQ(first.Reward, ProductItem(ProductType::Gem, 250));
  EXPECT_EQ(first.DisplayChance, 40);
  EXPECT_EQ(first.Chance, 5);
  EXPECT_EQ(first.RewardedVideoMultiplier, 3);
  EXPECT_EQ(first.Color, (engine::Color{1, 0.5f, 0, 1}));
  EXPECT_FALSE(wheel.Items[1].Color.has_value());  // absent
  EXPECT_FALSE(wheel.Items[2].Color.has_value());  // null
  EXPECT_EQ(wheel.Items[2].Reward.ProductType(), ProductType::SpecialWheel);
  // Written as the division of a colour byte by 255, so that the comparison can be exact.
  EXPECT_EQ(wheel.MostValuedSliceColor(), (engine::Color{1, 215.0f / 255.0f, 0, 1}));

  // Parsing does not number the slices; a caller that needs Index has to run UpdateIndex first.
  for (const FortuneWheelItemModel& item : wheel.Items) EXPECT_EQ(item.Index, 0);
  wheel.UpdateIndex();
  for (size_t i = 0; i < wheel.Items.size(); ++i) EXPECT_EQ(wheel.Items[i].Index, static_cast<int32_t>(i));
}

TEST_F(WheelModelTest, WritesTheJsonItReads) {
  const WheelModel wheel = ParseModel<WheelModel>(ReadFixture("fortune_wheel.json"));
  const std::string text = ToJsonValue(wheel).dump();
  // Writing, parsing and writing again must give the same text, so nothing that was written gets
  // lost or altered on reading.
  EXPECT_EQ(ToJsonValue(ParseModel<WheelModel>(text)).dump(), text);
  // A missing colour is written as null rather than left out.
  EXPECT_EQ(ToJsonValue(wheel.Items[2]).dump(),
            R"({"reward":{"product_type":2,"value":1},"displayChance":55,"chance":15,"color":null,"rewardedVideoMultiplier":0})");
}

TEST_F(WheelModelTest, DrawTableFollowsTheRunningWeights) {
  struct Case {
    std::vector<int32_t> weights;
    std::vector<int32_t> chosen;  // for r = 0, 1, ... total - 1
  };
  // In the last row the running weights are 0, 2, 2, 3, 3, so r = 0 and 1 choose slice 1 and r = 2
  // chooses slice 3. In the second row -3 counts as 0, which leaves both draws to slice 1.
  const Case cases[] = {
      {{1}, {0}},
      {{-3, 2}, {1, 1}},
      {{5, 0, 15}, {0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
      {{0, 2, -1, 1, 0}, {1, 1, 3}},
  };
  for (const Case& c : cases) {
    const WheelModel wheel = WithWeights(c.weights);
    // The length of chosen doubles as the total weight, so a new row needs one entry for each unit
    // of weight.
    EXPECT_EQ(DrawTable(wheel, c.chosen.size()), c.chosen);
  }
}

TEST_F(WheelModelTest, RunReturnsTheSliceItself) {
  const WheelModel wheel = ParseModel<WheelModel>(ReadFixture("fortune_wheel.json"));
  Feed({19});
  // Comparing addresses shows that the result refers into Items and is not a copy.
  EXPECT_EQ(&wheel.Run(), &wheel.Items[2]);
}

TEST_F(WheelModelTest, UnusableWheelsFailWithFixedMessages) {
  struct Case {
    std::vector<int32_t> weights;
    const char* message;
  };
  // No numbers are fed here, because Run throws before it draws.
  for (const Case& c : {Case{{}, "FortuneWheel has no items."}, Case{{0, 0}, "Total chance must be greater than zero."},
                        Case{{-5}, "Total chance must be greater than zero."}}) {
    try {
      WithWeights(c.weights).Run();
      // Reached only when Run returns without throwing.
      ADD_FAILURE() << c.message;
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // 2147483647 + 1 is one past the 32-bit limit and throws. The next wheel sums to exactly the
  // limit and is accepted; its highest draw, 2147483646, is not below the first running weight and
  // so falls to slice 1.
  EXPECT_THROW(WithWeights({2147483647, 1}).Run(), std::overflow_error);
  Feed({2147483646});
  // Index is read within the same expression, while the temporary wheel that the returned
  // reference points into still exists.
  EXPECT_EQ(WithWeights({2147483646, 1}).Run().Index, 1);
}

TEST_F(WheelModelTest, RewardedVideoRewardScalesACopyOfTheReward) {
  FortuneWheelItemModel item;
  item.Reward = ProductItem(ProductType::Gem, 250);
  item.RewardedVideoMultiplier = 3;
  EXPECT_EQ(item.RewardedVideoReward(), ProductItem(ProductType::Gem, 750));
  EXPECT_EQ(item.Reward.Value(), 250);
  // A multiplier of 0, which is also the default, gives a reward of 0 rather than the unscaled
  // one.
  item.RewardedVideoMultiplier = 0;
  EXPECT_EQ(item.RewardedVideoReward(), ProductItem(ProductType::Gem, 0));
  // The product would be 2 * 10^19, above the 64-bit maximum of about 9.2 * 10^18, so it is held
  // there.
  item.Reward = ProductItem(ProductType::SpecialWheel, 4'000'000'000'000'000'000);
  item.RewardedVideoMultiplier = 5;
  EXPECT_EQ(item.RewardedVideoReward(), ProductItem(ProductType::SpecialWheel, std::numeric_limits<int64_t>::max()));
}

TEST_F(WheelModelTest, MostValuedColourIsNoneWithoutAColourText) {
  WheelModel wheel;
  EXPECT_EQ(wheel.MostValuedSliceColor(), std::nullopt);
  wheel.MostValuedSliceColorHex = "gold-ish";
  EXPECT_EQ(wheel.MostValuedSliceColor(), std::nullopt);
  EXPECT_EQ(ParseModel<WheelModel>(R"({"most_valued_color": null})").MostValuedSliceColor(), std::nullopt);
}

TEST_F(WheelModelTest, ABadSliceFailsTheWholeWheel) {
  // Numbers are read strictly: a fraction for an integer member or a value beyond the member's
  // range throws instead of being rounded or cut. A slice's colour must be an object with numeric
  // channels, unlike the wheel's most_valued_color, which is text.
  EXPECT_THROW(ParseModel<WheelModel>(R"({"items": [{"chance": 1.5}]})"), std::exception);
  EXPECT_THROW(ParseModel<WheelModel>(R"({"items": [{"color": "#FF0000"}]})"), std::exception);
  EXPECT_THROW(ParseModel<WheelModel>(R"({"items": [{"color": {"r": "red"}}]})"), std::exception);
  EXPECT_THROW(ParseModel<WheelModel>(R"({"interval_ms": 1e40})"), std::exception);
  EXPECT_THROW(ParseModel<WheelModel>(R"({"items": [{"reward": {"value": 1e300}}]})"), std::exception);
  EXPECT_THROW(ParseModel<WheelModel>(R"({"items": [{"reward": {"value": 2.7}}]})"), std::exception);
  EXPECT_THROW(ParseModel<WheelModel>(R"({"items": [{"reward": {"product_type": 9999999999}}]})"), std::exception);
  // Missing members of a slice keep their defaults; a colour's missing channel is 0.
  const auto wheel = ParseModel<WheelModel>(R"({"items": [{"color": {"r": 1}}]})");
  ASSERT_EQ(wheel.Items.size(), 1u);
  EXPECT_EQ(wheel.Items[0].Chance, 0);
  EXPECT_EQ(wheel.Items[0].Reward, ProductItem());
  // The fourth channel follows the same rule and is 0 here, not 1.
  EXPECT_EQ(wheel.Items[0].Color, (engine::Color{1, 0, 0, 0}));
}

}  // namespace
}  // namespace tovak::game
