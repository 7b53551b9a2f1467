#include "game/shell/startup/shipped_achievements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/foundation/events/event_bus.h"
#include "game/foundation/events/events.h"
#include "game/identity/achievement_service.h"
#include "game/shell/startup/started_app_test_util.h"

namespace tovak::game {
namespace {

using testing::StartedApp;

const AchievementModel* Find(const AchievementService& service, const std::string& id) {
  for (const AchievementModel* model : service.ActiveAchievements())
    if (model->id == id) return model;
  return nullptr;
}

// The app's scene holds the achievement service with the shipped achievements: once the start-up has
// signed the game account in, they are active and a round counts and reaches the game account.
TEST(SceneAchievementsTest, TheShippedAchievementsCountOnceTheGameAccountIsSignedIn) {
  StartedApp app([] { sdk::gameservices::GameServices::DefaultInstance()->GameAccount().DefineAchievements(ShippedAchievementIds()); },
                 {});
  ASSERT_TRUE(app.started);
  AchievementService* service = app.run.scene.achievementService;
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->appAchievements.size(), ShippedAchievementIds().size());
  ASSERT_TRUE(app.run.StepUntil([&] { return service->ActiveAchievements().size() == ShippedAchievementIds().size(); }, 600))
      << "activated after the start-up's sign-in";

  // Reports wait until 3 s of the run have passed.
  app.run.StepFor(AchievementModel::kProgressIntervalMs);
  Raise(PlayEvent(100, 0));
  const AchievementModel* first = Find(*service, "first_round");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsCompleted());
  auto& account = sdk::gameservices::GameServices::DefaultInstance()->GameAccount();
  ASSERT_TRUE(app.run.StepUntil([&] {
    const auto kept = account.Achievements();
    return std::any_of(kept.begin(), kept.end(), [](const auto& a) { return a.id == "first_round" && a.Completed(); });
  }, 100)) << "the completion is reported at once";
  const AchievementModel* hundred = Find(*service, "hundred_rounds");
  ASSERT_NE(hundred, nullptr);
  EXPECT_DOUBLE_EQ(hundred->Progress(), 1.0);
}

}  // namespace
}  // namespace tovak::game
