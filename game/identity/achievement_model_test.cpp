/*
 * Checks the model from event to report. The fixture defines the achievement "ach" and signs the
 * game account in; the tests raise events, step the world so that reports and answers get through,
 * and read back both the model's progress and the percentages received. Time matters, because a
 * model's reports are held back within 3000 ms of the last one unless forced. The condition tests
 * at the end need neither world nor account and call the two deciding methods directly.
 */
#include "game/identity/achievement_model.h"

#include <gtest/gtest.h>

#include "game/account/player_data_keys.h"
#include "game/identity/identity_test_util.h"

namespace tovak::game {
namespace {

namespace gs = sdk::gameservices;
using Type = AchievementType;
using Progress = AchievementProgressType;
using Detail = AchievementDetailType;

class AchievementModelTest : public identity_test::IdentityTest {
 protected:
  // The sign-in finishes while the world steps, so the wait here lets each test start signed in.
  void SetUp() override {
    IdentityTest::SetUp();
    plugin().DefineAchievements({"ach"});
    plugin().ManuallyAuthenticate({});
    ASSERT_TRUE(world.StepUntil([&] { return plugin().IsAuthenticated(); }, 100));
  }
  gs::GameAccountPlugin& plugin() { return services->GameAccount(); }
  std::unique_ptr<AchievementModel> Make(Type type, Progress progress, Detail detail, float detailValue, int64_t target = 100) {
    auto model = std::make_unique<AchievementModel>("test", "ach", target, type, progress, detail, detailValue);
    model->Enable();
    return model;
  }
  // Lets the reports reach the game account.
  void Settle() { world.Step(2); }
  std::vector<double> Reported() {
    std::vector<double> percents;
    for (const auto& report : plugin().Reports()) percents.push_back(report.percent);
    return percents;
  }
};

TEST_F(AchievementModelTest, OnlyQualifyingRoundsCountAndReportsWaitForTheInterval) {
  auto model = Make(Type::Play, Progress::Count, Detail::Risk, 2);
  // Risk index 1 is not the configured 2, so the model drops this round before any progress or
  // report.
  Raise(PlayEvent(10, 1));
  Raise(PlayEvent(10, 2));
  Settle();
  EXPECT_DOUBLE_EQ(model->Progress(), 1);
  ASSERT_EQ(Reported().size(), 1u);
  EXPECT_DOUBLE_EQ(Reported()[0], 1 + 1e-9);
  EXPECT_TRUE(model->IsUpToDate());

  Raise(PlayEvent(10, 2));
  Settle();
  EXPECT_DOUBLE_EQ(model->Progress(), 2);
  EXPECT_EQ(Reported().size(), 1u) << "held back: less than 3000 ms since the last report";
  EXPECT_FALSE(model->IsUpToDate());
  world.StepFor(3000);
  // The model is still marked as not up to date, so this Sync offers the current 2 percent again,
  // now that the interval is over.
  model->Sync();
  Settle();
  ASSERT_EQ(Reported().size(), 2u);
  EXPECT_DOUBLE_EQ(Reported()[1], 2 + 1e-9);
}

TEST_F(AchievementModelTest, WinsAndLossesGoToTheirOwnAgents) {
  auto wins = Make(Type::Win, Progress::Count, Detail::Multiplier, 10);
  auto losses = Make(Type::Lose, Progress::Count, Detail::None, 0);
  // A won round below the multiplier of 10 counts for neither model: the win fails its condition,
  // and the round is no loss either.
  Raise(FinishEvent(50, 0, 9.5f));
  EXPECT_DOUBLE_EQ(wins->Progress(), 0);
  Raise(FinishEvent(50, 0, 10));
  EXPECT_DOUBLE_EQ(wins->Progress(), 1);
  Raise(FinishEvent(0, 0, 0));
  EXPECT_DOUBLE_EQ(wins->Progress(), 1);
  EXPECT_DOUBLE_EQ(losses->Progress(), 1) << "only the round without a win is a loss";
}

TEST_F(AchievementModelTest, BalanceProgressFollowsTheHighestBalanceAndIsNeverLowered) {
  auto model = Make(Type::Balance, Progress::Progress, Detail::None, 0, 1'000'000);
  Raise(GemPurchasedEvent({ProductItem(ProductType::Gem, 250'000)}, EconomyPlace::Purchase));
  EXPECT_DOUBLE_EQ(model->Progress(), 25);
  // The balance falls to 100,000, which is 10 percent of the target; being under the 25 already
  // held, it gives a value of 0 and is dropped.
  Raise(GemSpentEvent({ProductItem(ProductType::Gem, 150'000)}, EconomyPlace::Play));
  EXPECT_EQ(account.SoftCurrencyBalance(), 100'000);
  EXPECT_DOUBLE_EQ(model->Progress(), 25);
}

TEST_F(AchievementModelTest, CompletionReportsAtOnceAndStopsListening) {
  world.StepFor(3000);  // NOTE: a forced report still waits until the app has run for 3000 ms
  // The two chests add 100 / 500 = 20 percent and 650 / 500 = 130 percent: the model keeps the
  // full 150, while the game account's own entry ends at 100.
  auto model = Make(Type::LuckyChest, Progress::Amount, Detail::None, 0, 500);
  Raise(LuckyChestEvent(ProductItem(ProductType::Gem, 100)));
  Settle();
  // Comes within 3000 ms of the first report; only the forced Sync on completion gets it out now.
  Raise(LuckyChestEvent(ProductItem(ProductType::Gem, 650)));
  Settle();
  EXPECT_DOUBLE_EQ(model->Progress(), 150);
  EXPECT_TRUE(model->IsCompleted());
  EXPECT_FALSE(model->IsEnabled());
  EXPECT_EQ(Reported(), (std::vector<double>{20 + 1e-9, 150 + 1e-9})) << "the completing report is not held back";
  Raise(LuckyChestEvent(ProductItem(ProductType::Gem, 650)));
  EXPECT_DOUBLE_EQ(model->Progress(), 150);
  EXPECT_DOUBLE_EQ(plugin().Achievements()[0].percentCompleted, 100);
}

TEST_F(AchievementModelTest, ARefusedReportIsNotTakenAsSentAndGoesOutAgain) {
  auto model = Make(Type::Play, Progress::Count, Detail::None, 0);
  // Only the next report is refused, so the second one below can succeed with the same progress.
  plugin().FailNextReports(1);
  Raise(PlayEvent(10, 0));
  Settle();
  ASSERT_EQ(plugin().Reports().size(), 1u);
  EXPECT_FALSE(plugin().Reports()[0].taken);
  EXPECT_FALSE(model->IsUpToDate());
  world.StepFor(3000);  // a forced send still waits until the interval has passed since start-up
  model->Sync(true);
  Settle();
  ASSERT_EQ(plugin().Reports().size(), 2u);
  EXPECT_TRUE(plugin().Reports()[1].taken);
  EXPECT_TRUE(model->IsUpToDate());
  // Sync returns before it reaches the sender, because the accepted report has marked the model up
  // to date.
  model->Sync(true);
  Settle();
  EXPECT_EQ(plugin().Reports().size(), 2u) << "nothing new to report";
}

TEST_F(AchievementModelTest, TinyIncreasesAreIgnored) {
  auto model = Make(Type::Play, Progress::Amount, Detail::None, 0, 1);
  model->IncreaseProgress(0.000001);
  // Exactly the limit, which still counts as too small; 0.00002 is above it and adds 0.00002 / 1 *
  // 100 = 0.002 percent.
  model->IncreaseProgress(0.00001);
  EXPECT_DOUBLE_EQ(model->Progress(), 0);
  EXPECT_TRUE(plugin().Reports().empty());
  model->IncreaseProgress(0.00002);
  EXPECT_NEAR(model->Progress(), 0.002, 1e-12);
}

TEST_F(AchievementModelTest, TheLoadedPercentageReplacesTheProgress) {
  AchievementModel model("test", "ach", 100, Type::Play, Progress::Count, Detail::None, 0);
  EXPECT_FALSE(model.LoadProgress({{"other", 50}}));
  // The first entry with the id wins, so 30 is taken and the later 60 is not looked at.
  EXPECT_TRUE(model.LoadProgress({{"other", 50}, {"ach", 30}, {"ach", 60}}));
  EXPECT_DOUBLE_EQ(model.Progress(), 30);
  EXPECT_TRUE(model.IsUpToDate());
}

struct ConditionCase {
  Detail detail;
  float value;
  ProgressDetails details;
  bool valid;
};

ProgressDetails With(std::function<void(ProgressDetails&)> fill) {
  ProgressDetails details;
  fill(details);
  return details;
}

TEST(AchievementConditionTest, EachDetailTypeComparesItsField) {
  // Limits are tried from both sides, for example 5 of 10 steps is 50 percent and passes 50, while
  // 4 of 10 is 40 and fails. 2.9 is cut to 2 for the risk index, a total of 0 passes a limit of 0,
  // and a detail type without a case never passes.
  const std::vector<ConditionCase> cases = {
      {Detail::None, 7, {}, true},
      {Detail::Multiplier, 10, ProgressDetails(0, 9.5f, 0), false},
      {Detail::Multiplier, 10, ProgressDetails(0, 10.0f, 0), true},
      {Detail::Risk, 2.9f, ProgressDetails(0, 2), true},
      {Detail::Risk, 2, ProgressDetails(0, 1), false},
      {Detail::Rewarded, 1, With([](auto& d) { d.IsRewarded = false; }), false},
      {Detail::Rewarded, 1, With([](auto& d) { d.IsRewarded = true; }), true},
      {Detail::Rewarded, 0, With([](auto& d) { d.IsRewarded = false; }), true},
      {Detail::ProgressCount, 5, With([](auto& d) { d.ProgressCount = 5; }), true},
      {Detail::ProgressCount, 5, With([](auto& d) { d.ProgressCount = 4; }), false},
      {Detail::ProgressPercentage, 50, With([](auto& d) { d.ProgressCount = 5, d.TotalCount = 10; }), true},
      {Detail::ProgressPercentage, 50, With([](auto& d) { d.ProgressCount = 4, d.TotalCount = 10; }), false},
      {Detail::ProgressPercentage, 0, With([](auto& d) { d.ProgressCount = 4, d.TotalCount = 0; }), true},
      {Detail::CharacterIndex, 3, With([](auto& d) { d.CharacterIndex = 3; }), true},
      {Detail::CharacterIndex, 3, With([](auto& d) { d.CharacterIndex = 2; }), false},
      {Detail::LeaderboardRank, 10, With([](auto& d) { d.Rank = 10; }), true},
      {Detail::LeaderboardRank, 10, With([](auto& d) { d.Rank = 11; }), false},
      {Detail::LeaderboardRank, -1, With([](auto& d) { d.Rank = -1; }), true},
      {Detail::Amount, 500, ProgressDetails(500), true},
      {Detail::Amount, 500, ProgressDetails(499), false},
      {static_cast<Detail>(42), 0, {}, false},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    AchievementModel model("test", "ach", 100, Type::Play, Progress::Count, cases[i].detail, cases[i].value);
    EXPECT_EQ(model.IsValidProgress(cases[i].details), cases[i].valid) << "case " << i;
  }
}

TEST(AchievementConditionTest, EachProgressTypeGivesItsValue) {
  const ProgressDetails details(400);
  // With a target of 1000 and no progress yet, an amount of 400 is 40 percent and comes back as
  // 400 steps; Unlock gives the whole target and an unknown type 0.
  const std::vector<std::pair<Progress, double>> cases = {
      {Progress::Count, 1}, {Progress::Amount, 400}, {Progress::Progress, 400}, {Progress::Unlock, 1000},
      {static_cast<Progress>(9), 0}};
  for (const auto& [progress, value] : cases) {
    AchievementModel model("test", "ach", 1000, Type::Play, progress, Detail::None, 0);
    EXPECT_DOUBLE_EQ(model.GetProgressValue(details), value) << static_cast<int>(progress);
  }
  AchievementModel model("test", "ach", 1000, Type::Play, Progress::Progress, Detail::None, 0);
  ASSERT_TRUE(model.LoadProgress({{"ach", 50}}));
  EXPECT_DOUBLE_EQ(model.GetProgressValue(ProgressDetails(400)), 0) << "progress already past 40 %";
  EXPECT_DOUBLE_EQ(model.GetProgressValue(ProgressDetails(700)), 200);
}

}  // namespace
}  // namespace tovak::game
