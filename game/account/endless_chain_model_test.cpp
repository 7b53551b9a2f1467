/*
 * Checks the parsing of the endless chain and the choice of its segment by gem balance. Each test
 * gets a freshly parsed model, because the current segment is state that carries over from one
 * call to the next. Log output is captured, since a missing segment is told apart from a missing
 * list by the level and text of the message.
 */
#include "game/account/endless_chain_model.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/resources/resources_test_util.h"
#include "engine/testing/log_capture.h"
#include "game/account/account_test_util.h"
#include "game/account/feature_config_keys.h"
#include "game/foundation/runtime/logger.h"
#include "game/foundation/runtime/logger_configs.h"

namespace tovak::game {
namespace {

using account_test::FixtureMember;
using account_test::ParseModel;
using engine::LogLevel;

// Spells out the exact pair type, so that a literal nullptr or a non-const segment pointer
// compares directly with the method's result.
std::pair<bool, const EndlessChainSegmentModel*> Answer(bool changed, const EndlessChainSegmentModel* segment) {
  return {changed, segment};
}

class EndlessChainModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The configuration is written before the resets, so that a logger set up afterwards finds
    // this one.
    assets.Write("LoggerConfigs.json", R"({"logLevel": 3, "tags": [{"tag": "DEFAULT"}]})");
    LoggerConfigs::ResetForTests();
    Logger::ResetForTests();
  }
  void TearDown() override {
    LoggerConfigs::ResetForTests();
    Logger::ResetForTests();
  }

  engine::resources_test::TempAssets assets;
  engine::testing::LogCapture log;
  // Segments from 0 gems (a free and a purchase step) and from 10000 gems (a rewarded-video step).
  EndlessChainModel model =
      ParseModel<EndlessChainModel>(FixtureMember("feature_models.json", std::string(FeatureConfigKeys::EndlessChain)));
};

TEST_F(EndlessChainModelTest, ParsesSegmentsAndSteps) {
  EXPECT_EQ(model.DurationMs, 86400000);
  EXPECT_EQ(model.IntervalMs, 3600000);
  EXPECT_EQ(model.ShownItemCount, 4);
  ASSERT_EQ(model.Segments.size(), 2u);
  const auto& steps = model.Segments[0].Steps;
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].ClaimType, ClaimType::Free);
  EXPECT_EQ(steps[0].ProductId, "");
  EXPECT_EQ(steps[1].ClaimType, ClaimType::Purchase);
  EXPECT_EQ(steps[1].ProductId, "chain_pack");
  EXPECT_EQ(steps[1].Rewards, std::vector<ProductItem>{ProductItem(ProductType::Gem, 9000)});
  EXPECT_EQ(model.Segments[1].Steps[0].ClaimType, ClaimType::RewardedVideo);
}

TEST_F(EndlessChainModelTest, ReportsAChangeOnlyWhenTheSegmentChanges) {
  EXPECT_EQ(model.CurrentSegment(), nullptr);
  // The segments start at 0 and 10000. 500 picks the first, which is a change from none; 9999
  // stays in it; 10000 reaches the second, as the lower bound is inclusive.
  EXPECT_EQ(model.GetCurrentSegment(500), Answer(true, &model.Segments[0]));
  EXPECT_EQ(model.GetCurrentSegment(9999), Answer(false, &model.Segments[0]));
  EXPECT_EQ(model.GetCurrentSegment(10000), Answer(true, &model.Segments[1]));
  // Moving back down to a lower segment counts as a change too.
  EXPECT_TRUE(model.TryUpdateSegment(0));
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);
}

TEST_F(EndlessChainModelTest, NoQualifyingSegmentWarnsAndKeepsTheCurrentOne) {
  ASSERT_TRUE(model.TryUpdateSegment(20000));
  // -1 lies below the lowest bound of 0, so the second segment, current since 20000, stays and no
  // change is reported.
  EXPECT_EQ(model.GetCurrentSegment(-1), Answer(false, &model.Segments[1]));
  EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{"No valid segment found for current balance"});

  EndlessChainModel fresh;
  fresh.Segments = {EndlessChainSegmentModel{100, {}}};
  // With nothing chosen before, a balance of 50 under the only bound of 100 leaves no segment to
  // return.
  EXPECT_EQ(fresh.GetCurrentSegment(50), Answer(false, nullptr));
}

TEST_F(EndlessChainModelTest, NoSegmentsIsAnErrorAndTheChainIsInactive) {
  // An absent "segments" key parses to an empty list and does not fail.
  EndlessChainModel empty = ParseModel<EndlessChainModel>(R"({"duration_ms": 5})");
  EXPECT_FALSE(empty.TryUpdateSegment(1000));
  EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"EndlessChain segments are null or empty"});
  EXPECT_FALSE(EndlessChainModel::IsActive(&empty));
  EXPECT_FALSE(EndlessChainModel::IsActive(nullptr));
  EXPECT_TRUE(EndlessChainModel::IsActive(&model));
}

}  // namespace
}  // namespace tovak::game
