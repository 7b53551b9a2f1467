/*
 * Raises game events through the fixture and checks what enabled achievement models make of them.
 * An event passes the model's agent, then its detail condition, and comes out as progress in
 * percent of the target. Models from Counter add one step of 100 per event, so their expected
 * values read as event counts; the gem and score models have a target of 1000, where 10 gems make
 * 1 percent.
 */
#include "game/identity/achievement_agents.h"

#include <gtest/gtest.h>

#include "game/account/endless_chain_item.h"
#include "game/account/player_data_keys.h"
#include "game/identity/achievement_model.h"
#include "game/identity/identity_test_util.h"

namespace tovak::game {
namespace {

using Type = AchievementType;
using Progress = AchievementProgressType;
using Detail = AchievementDetailType;

class AchievementAgentTest : public identity_test::IdentityTest {
 protected:
  // An enabled achievement of 100 steps: its progress is the number of counted events.
  std::unique_ptr<AchievementModel> Counter(Type type, Detail detail = Detail::None, float detailValue = 0, int64_t target = 100) {
    auto model = std::make_unique<AchievementModel>("test", "ach", target, type, Progress::Count, detail, detailValue);
    model->Enable();
    return model;
  }
};

TEST_F(AchievementAgentTest, RewardedSpinsCountOnlyWhenTheConditionAsksForThem) {
  auto rewardedOnly = Counter(Type::FortuneWheel, Detail::Rewarded, 1);
  // A detail value of 0 switches the Rewarded condition off, so both spins pass here; with 1 only
  // the spin flagged as rewarded does.
  auto everySpin = Counter(Type::FortuneWheel, Detail::Rewarded, 0);
  Raise(FortuneWheelEvent(false, ProductItem(ProductType::Gem, 100)));
  Raise(FortuneWheelEvent(true, ProductItem(ProductType::Gem, 100)));
  EXPECT_DOUBLE_EQ(rewardedOnly->Progress(), 1);
  EXPECT_DOUBLE_EQ(everySpin->Progress(), 2);
}

TEST_F(AchievementAgentTest, ALoginCountsOncePerActivationWhenTheLastIsADayAgo) {
  struct Case {
    std::optional<int64_t> hoursAgo;  // none: no login loaded yet
    double counted;
  };
  // NOTE: each case loads its own account from the one store. The fixture's account would hear the same
  // logins and its timed save would put "lld" into the store a later case loads as having no login.
  account.Dispose();
  for (const Case& c : {Case{23, 0}, Case{25, 1}, Case{std::nullopt, 1}}) {
    AccountViewModel fresh;
    fresh.SetAnalytics(&analytics);
    auto load = fresh.InitializeAccountAsync();
    Finish(load);
    root.account = &fresh;
    if (c.hoursAgo) {
      SetPlayerData(std::string(PlayerDataKeys::LastLoginDate),
                    DateUtils::CurrentUTCTimeToTicks() - *c.hoursAgo * DateTime::kTicksPerHour);
      Raise(LoginCompletedEvent(AuthenticationType::Guest, "p", false, ""));
    }
    // With a login 25 hours old or none at all, enabling alone already counts 1; with one 23 hours
    // old it counts nothing.
    auto login = Counter(Type::Login);
    EXPECT_DOUBLE_EQ(login->Progress(), c.counted) << c.hoursAgo.value_or(-1);
    Raise(LoginCompletedEvent(AuthenticationType::Guest, "p", false, ""));
    EXPECT_DOUBLE_EQ(login->Progress(), c.counted) << "only when enabled";
    // Enable replaces the agent with a new one, which counts again: 1 + 1 = 2 after 25 hours,
    // still 0 after 23.
    login->Enable();
    EXPECT_DOUBLE_EQ(login->Progress(), 2 * c.counted) << "again at the next activation";
    // fresh ends with this pass of the loop, so the root must stop pointing at it first.
    root.account = &account;
    fresh.Dispose();
  }
}

TEST_F(AchievementAgentTest, AChainStepCountsItsGemsAndItsPlaceInTheChain) {
  auto halfway = Counter(Type::EndlessChain, Detail::ProgressPercentage, 50);
  auto gems = std::make_unique<AchievementModel>("gems", "ach", 1000, Type::EndlessChain, Progress::Amount, Detail::None, 0);
  gems->Enable();
  engine::GameObject* object = world.Create("Chain");
  auto* item = object->AddComponent<EndlessChainItem>();
  // Only the 300 gems count, 30 percent of 1000 for each claim; adding the 5 as well would give 61
  // in the end instead of 60.
  item->Step.Rewards = {ProductItem(ProductType::LuckyChest, 1), ProductItem(ProductType::Gem, 300), ProductItem(ProductType::Gem, 5)};
  item->TotalCount = 10;
  // Index counts from 0: 3 is the fourth of ten steps, 40 percent, and misses the limit of 50; 4
  // is the fifth and meets it exactly.
  item->Index = 3;
  Raise(EndlessChainItemClaimEvent(item));
  item->Index = 4;
  Raise(EndlessChainItemClaimEvent(item));
  EXPECT_DOUBLE_EQ(halfway->Progress(), 1) << "the fifth of ten steps is halfway";
  EXPECT_DOUBLE_EQ(gems->Progress(), 60) << "the first gem reward of each step";
}

TEST_F(AchievementAgentTest, ARankCountsAtOrAboveTheConfiguredRankAndThePlaceholderPasses) {
  // Passes ranks up to and including 9: 12 fails, 9 passes and so does -1, since the test is a
  // plain less-or-equal.
  auto topTen = Counter(Type::LeaderboardRank, Detail::LeaderboardRank, 9);
  auto score = std::make_unique<AchievementModel>("score", "ach", 1000, Type::LeaderboardRank, Progress::Amount, Detail::None, 0);
  score->Enable();
  LeaderboardEntry row;
  row.Rank = 12;
  row.Score = 99.9;
  Raise(LeaderboardRankChangedEvent(row));
  row.Rank = 9;
  Raise(LeaderboardRankChangedEvent(row));
  row.Rank = -1;
  Raise(LeaderboardRankChangedEvent(row));
  EXPECT_DOUBLE_EQ(topTen->Progress(), 2);
  // 99.9 becomes 99, or 9.9 percent of 1000, and this model has no condition, so all three rows
  // add it.
  EXPECT_DOUBLE_EQ(score->Progress(), 3 * 9.9) << "the score is cut to whole gems";
}

TEST_F(AchievementAgentTest, AnUnknownTypeGetsNoAgent) {
  auto model = Counter(static_cast<Type>(99));
  EXPECT_FALSE(model->IsEnabled());
  EXPECT_EQ(MakeAchievementAgent(static_cast<Type>(99), 1, {}), nullptr);
}

}  // namespace
}  // namespace tovak::game
