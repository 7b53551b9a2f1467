/*
 * Parses feature models from a shared JSON fixture or from inline texts, then checks the mapped
 * members, the values derived from them, the defaults and the failures. Fixture tests pick a
 * section by its configuration key, so the literals expected here must change together with that
 * file. The device memory test alters engine facts that outlive the test and puts them back, while
 * the others work on local models.
 */
#include "game/account/feature_models.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "game/account/account_test_util.h"
#include "game/account/bonus_model.h"
#include "game/account/feature_config_keys.h"

namespace tovak::game {
namespace {

using account_test::FixtureMember;
using account_test::ParseModel;

// An exception from the parse is not caught here, so a section that does not fit T fails the
// calling test.
template <class T>
T FromFixture(std::string_view key) {
  return ParseModel<T>(FixtureMember("feature_models.json", std::string(key)));
}

TEST(FeatureModelsTest, BonusModelParsesEveryMember) {
  const BonusModel bonus = FromFixture<BonusModel>(FeatureConfigKeys::Bonus);
  EXPECT_TRUE(bonus.Enabled);
  EXPECT_EQ(bonus.FillAmountPerCollect, 10);
  EXPECT_EQ(bonus.MinBonusLifeSpan, 3000);
  EXPECT_EQ(bonus.MaxBonusLifeSpan, 8000);
  // Exact float equality works because the parsed probabilities must round to the same floats as
  // these literals.
  EXPECT_EQ(bonus.PointProbabilities, (std::vector<std::vector<float>>{{0.5f, 0.5f}, {0.2f, 0.3f, 0.5f}}));
  // ASSERT stops the test on a wrong size; with EXPECT the indexing below could read past the end
  // of the vector.
  ASSERT_EQ(bonus.SpawnModels.size(), 2u);
  EXPECT_EQ(bonus.SpawnModels[1].MaxChipCount, 1000);
  EXPECT_EQ(bonus.SpawnModels[1].SpawnCount, 1);
  ASSERT_EQ(bonus.BonusBarModels.size(), 1u);
  EXPECT_EQ(bonus.BonusBarModels[0].RequiredCollectCount, 5);
  EXPECT_EQ(bonus.BonusBarModels[0].Rewards, std::vector<ProductItem>{ProductItem(ProductType::Gem, 2500)});

  const BonusModel fresh;
  EXPECT_FALSE(fresh.Enabled);
  EXPECT_TRUE(fresh.PointProbabilities.empty() && fresh.SpawnModels.empty() && fresh.BonusBarModels.empty());
}

TEST(FeatureModelsTest, RewardedPlaySegmentsCountTheirEntranceFees) {
  const RewardedPlayModel model = FromFixture<RewardedPlayModel>(FeatureConfigKeys::RewardedPlay);
  ASSERT_EQ(model.Segments.size(), 2u);
  EXPECT_EQ(model.Segments[0].MinBalance, 0);
  EXPECT_EQ(model.Segments[0].EntranceFees, (std::vector<int64_t>{100, 200, 500}));
  // UsageCount is derived, not parsed: the three fees 100, 200 and 500 give 3.
  EXPECT_EQ(model.Segments[0].UsageCount(), 3);
  EXPECT_EQ(model.Segments[1].MinBalance, 50000);
  EXPECT_EQ(model.Segments[1].IntervalMs, 120000);
  EXPECT_EQ(model.Segments[1].UsageCount(), 1);
  EXPECT_TRUE(RewardedPlayModel().Segments.empty());
}

TEST(FeatureModelsTest, LevelsDeriveTheirAdReward) {
  const auto levels = FromFixture<std::vector<UserLevelModel>>(FeatureConfigKeys::Levels);
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[0].Experience, 100);
  EXPECT_EQ(levels[0].Reward, ProductItem(ProductType::Gem, 250));
  // The reward of 250 times a multiplier of 3 gives 750; the product type carries over unchanged.
  EXPECT_EQ(levels[0].AdReward(), ProductItem(ProductType::Gem, 750));
  EXPECT_EQ(levels[1].AdReward(), ProductItem(ProductType::Gem, 2000));
  // A configured multiplier that overflows holds at the limit instead of wrapping negative.
  const UserLevelModel huge(1, ProductItem(ProductType::Gem, std::numeric_limits<int64_t>::max() / 2), 3);
  // Half the maximum times 3 is about 1.38e19, beyond the 64-bit limit of about 9.22e18.
  EXPECT_EQ(huge.AdReward().Value(), std::numeric_limits<int64_t>::max());
}

TEST(FeatureModelsTest, SmallModelsParseTheirJsonNames) {
  const auto rating = FromFixture<RatingDataModel>(FeatureConfigKeys::Rating);
  EXPECT_EQ(rating.RequiredLevelForRating, 4);
  EXPECT_TRUE(rating.UseNativeDialog);
  // MinRating is read from the JSON name "ys", so renaming the member must not touch that key.
  EXPECT_EQ(rating.MinRating, 4);

  const auto insufficient = FromFixture<InsufficientBalanceConfigModel>(FeatureConfigKeys::InsufficientBalance);
  EXPECT_EQ(insufficient.Redirect, InsufficientBalanceRedirect::InsufficientRewardVideo);
  EXPECT_EQ(insufficient.RewardAsProduct(), std::vector<ProductItem>{ProductItem(ProductType::Gem, 750)});

  const auto moreApps = FromFixture<MoreAppsModel>(FeatureConfigKeys::MoreApps);
  ASSERT_EQ(moreApps.AppPreviews.size(), 1u);
  EXPECT_EQ(moreApps.AppPreviews[0].Bundle, "com.tovak.crash");
  EXPECT_EQ(moreApps.AppPreviews[0].Link, "https://example.invalid/crash");

  const auto tutorials = FromFixture<TutorialsConfig>(FeatureConfigKeys::Tutorials);
  ASSERT_EQ(tutorials.TutorialsData.size(), 2u);
  EXPECT_EQ(tutorials.TutorialsData[0].TutorialType, TutorialType::BoardSelection);
  EXPECT_TRUE(tutorials.TutorialsData[0].Enabled);
  EXPECT_EQ(tutorials.TutorialsData[0].Properties, nlohmann::json({{"play_count", 5}}));
  EXPECT_EQ(tutorials.TutorialsData[1].TutorialType, TutorialType::FreePlay);
  EXPECT_FALSE(tutorials.TutorialsData[1].Enabled);
  // A default-constructed nlohmann::json is null, so an entry without properties reads as null and
  // not as an empty object.
  EXPECT_TRUE(tutorials.TutorialsData[1].Properties.is_null());
}

TEST(FeatureModelsTest, AdsLowDeviceComparesWithTheDeviceMemory) {
  const auto model = FromFixture<AdsLowDeviceModel>(FeatureConfigKeys::AdsLowDevice);
  EXPECT_EQ(model.MaxRamMB, 3072);
  // The facts are copied before the loop changes them. The loop uses EXPECT, which carries on
  // after a mismatch, so the restore at the end is still reached.
  const engine::DeviceFacts saved = engine::Application::facts();
  // The limit is 3072, so the middle case pins the boundary: a device with exactly that much
  // memory counts as low-end, and 4096 does not.
  for (const auto& [memoryMb, lowEnd] : std::vector<std::pair<int, bool>>{{2048, true}, {3072, true}, {4096, false}}) {
    engine::Application::MutableFacts().systemMemorySizeMb = memoryMb;
    EXPECT_EQ(model.IsDeviceLowEnd(), lowEnd) << memoryMb;
  }
  engine::Application::SetFacts(saved);
}

TEST(FeatureModelsTest, MissingMembersKeepTheDefaultsAndUnknownOnesAreIgnored) {
  // One text covers both rules: "bonus" is no member of the model and is skipped, while the absent
  // reward and multiplier keep their defaults.
  const auto level = ParseModel<UserLevelModel>(R"({"experience": 7, "bonus": 1})");
  EXPECT_EQ(level.Experience, 7);
  EXPECT_EQ(level.Reward, ProductItem());
  EXPECT_EQ(level.AdMultiplier, 0);
  const auto insufficient = ParseModel<InsufficientBalanceConfigModel>("{}");
  EXPECT_EQ(insufficient.Redirect, InsufficientBalanceRedirect::Store);
  EXPECT_EQ(insufficient.RewardedVideoReward, 0);
  // A list whose elements miss members: each element keeps the defaults.
  const auto segments = ParseModel<RewardedPlayModel>(R"({"segments": [{}, {"interval_ms": 5}]})");
  ASSERT_EQ(segments.Segments.size(), 2u);
  // An empty object still yields a segment; its fee list is empty, so the derived count is 0.
  EXPECT_EQ(segments.Segments[0].UsageCount(), 0);
  EXPECT_EQ(segments.Segments[1].IntervalMs, 5);
}

// What the remote configuration's parse gives for texts that are no model: the caller's default for an
// empty text or null, a failure (which the read turns into the default) for the rest.
TEST(FeatureModelsTest, BadTextsGiveTheDefaultOrFail) {
  // The 9 differs from the member's own default of 0, so getting 9 back proves that the caller's
  // fallback was returned and not a fresh model.
  RatingDataModel fallback;
  fallback.MinRating = 9;
  EXPECT_EQ(ParseModel<RatingDataModel>("", fallback).MinRating, 9);
  EXPECT_EQ(ParseModel<RatingDataModel>("null", fallback).MinRating, 9);
  // The texts fail for different reasons: JSON that is cut off, 1e12 above the int32_t maximum of
  // 2147483647, a fraction for an integer, a string for a bool, and an array or a string in place
  // of the object.
  for (const char* text : {R"({"ys": )", R"({"ys": 1e12})", R"({"ys": 2.5})", R"({"use_native_dialog": "maybe"})",
                           R"([1, 2])", R"("rating")"}) {
    SCOPED_TRACE(text);
    // Syntax errors from nlohmann::json and std::invalid_argument share the base std::exception,
    // so this accepts either kind.
    EXPECT_THROW(ParseModel<RatingDataModel>(text, fallback), std::exception);
  }
  // The list mismatch is tried at two levels: a number for a list member here, and an object for a
  // whole document that should be a list below.
  EXPECT_THROW(ParseModel<TutorialsConfig>(R"({"tutorials_data": 3})"), std::exception);
  EXPECT_THROW(ParseModel<std::vector<UserLevelModel>>(R"({"experience": 1})"), std::exception);
}

}  // namespace
}  // namespace tovak::game
