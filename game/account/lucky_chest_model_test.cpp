/*
 * Checks the lucky chest rewards against the configured fixture: which segment a balance selects,
 * how the index moves through its rewards, and when there is no reward. The cases read the model
 * without changing it, so their order does not matter.
 */
#include "game/account/lucky_chest_model.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "game/account/account_test_util.h"
#include "game/account/feature_config_keys.h"

namespace tovak::game {
namespace {

using account_test::FixtureMember;
using account_test::ParseModel;

class LuckyChestModelTest : public ::testing::Test {
 protected:
  // Segments 0 (two rewards), 5000 (one reward) and 1000 (three rewards), in that configuration order.
  LuckyChestModel model =
      ParseModel<LuckyChestModel>(FixtureMember("feature_models.json", std::string(FeatureConfigKeys::LuckyChest)));
};

TEST_F(LuckyChestModelTest, ChoosesTheSegmentByGemBalance) {
  ASSERT_EQ(model.Segments.size(), 3u);
  EXPECT_EQ(model.GetCurrentSegment(0), &model.Segments[0]);
  // The list is not sorted by balance: 4999 reaches the 1000 segment, which stands at index 2,
  // after the 5000 one.
  EXPECT_EQ(model.GetCurrentSegment(4999), &model.Segments[2]);
  EXPECT_EQ(model.GetCurrentSegment(5000), &model.Segments[1]);
  EXPECT_EQ(model.GetCurrentSegment(-1), nullptr);
}

TEST_F(LuckyChestModelTest, HandsOutTheRewardsInTurnAndRepeatsTheLast) {
  struct Case {
    int32_t lastIndex;  // "llci"
    int32_t next;
    int64_t value;
  };
  // Balance 1000: rewards 1000, 1500 and the lucky chest product.
  for (const Case& c : {Case{-1, 0, 1000}, Case{0, 1, 1500}, Case{1, 2, 1}, Case{2, 2, 1}, Case{40, 2, 1},
                        Case{std::numeric_limits<int32_t>::max(), 2, 1}, Case{-7, 0, 1000}}) {
    EXPECT_EQ(model.GetNextIndex(1000, c.lastIndex), c.next) << c.lastIndex;
    const std::optional<ProductItem> reward = model.GetReward(1000, c.lastIndex);
    ASSERT_TRUE(reward.has_value());
    EXPECT_EQ(reward->Value(), c.value) << c.lastIndex;
  }
  EXPECT_EQ(model.GetReward(1000, 1)->ProductType(), ProductType::LuckyChest);
}

TEST_F(LuckyChestModelTest, NoSegmentOrNoRewardsGivesNoReward) {
  EXPECT_EQ(model.GetNextIndex(-5, -1), std::nullopt);
  EXPECT_EQ(model.GetReward(-5, -1), std::nullopt);
  // The segment applies to 100 but has no "rewards" member, so the list stays empty and the index
  // is none.
  const auto empty = ParseModel<LuckyChestModel>(R"({"segments": [{"min_balance": 0}]})");
  EXPECT_EQ(empty.GetNextIndex(100, -1), std::nullopt);
  EXPECT_EQ(empty.GetReward(100, -1), std::nullopt);
  // A model without segments answers null for a balance that is not negative, too.
  EXPECT_EQ(LuckyChestModel().GetCurrentSegment(100), nullptr);
}

}  // namespace
}  // namespace tovak::game
