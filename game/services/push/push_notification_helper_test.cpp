/*
 * Runs the helper against a push service, stored preferences and a clock that the tests control,
 * and checks when it asks for permission, what it stores and which tokens it sends on. Stored
 * values must be in place before the first Instance(), which reads them at once. The tests then
 * step the world so that the start-up coroutine can get past its waits.
 */
#include "game/services/push/push_notification_helper.h"

#include <gtest/gtest.h>

#include "engine/testing/world.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/foundation/text/date_utils.h"
#include "game/services/analytics/analytic_test_util.h"
#include "game/services/common/memory_prefs_test_util.h"

namespace tovak::game {
namespace {

using sdk::push::PushService;

constexpr int64_t kNowMs = 1'714'964'645'000;  // 2024-05-06 03:04:05 UTC
// A millisecond is 10,000 ticks, so 17,149,646,450,000,000 ticks are added to the epoch's own
// count.
constexpr int64_t kNowTicks = DateTime::kUnixEpochTicks + kNowMs * DateTime::kTicksPerMillisecond;

class PushNotificationHelperTest : public ::testing::Test, protected testing::AnalyticsStandIns {
 protected:
  // Declared before the world, so the helper goes after the world (and its waiting coroutines).
  struct Statics {
    testing::MemoryPrefs prefs;
    // The body runs before the prefs member is destroyed, so the helper goes while its storage
    // still exists.
    ~Statics() {
      PushNotificationHelper::ResetForTests();
      PushService::SetDefaultInstance(nullptr);
      DateUtils::ResetForTests();
    }
  } statics;
  engine::testing::World world;
  ManualUtcClock utc{kNowMs};
  std::shared_ptr<PushService> push = PushService::Create(nullptr);

  PushNotificationHelperTest() {
    DateUtils::SetClock(&utc);
    PushService::SetDefaultInstance(push);
    // Set before a helper exists, so the tests rely on the service handing its present token to a
    // listener that subscribes later.
    push->SetToken("tok-1");
  }

  // Writes the preferences directly, because SetPushToken would stamp the current time and the
  // tests need tokens of a chosen age.
  static void Stored(const std::string& token, int64_t ticks) {
    PrefsUtils::SetValue(PushNotificationHelper::kPushTokenKey, token);
    PrefsUtils::SetValue(PushNotificationHelper::kLastPushTokenUpdateKey, ticks);
  }
  static std::string StoredToken() { return PrefsUtils::GetValue<std::string>(PushNotificationHelper::kPushTokenKey, ""); }
  static int64_t StoredTicks() { return PrefsUtils::GetValue<int64_t>(PushNotificationHelper::kLastPushTokenUpdateKey, 0); }

  // The tokens the analytics facade passed to the attribution SDK.
  std::vector<std::string> TokensSentOn() const {
    std::vector<std::string> tokens;
    for (const auto& record : attributionSink->Records())
      if (record.contains("push_token")) tokens.push_back(record["push_token"].get<std::string>());
    return tokens;
  }
};

// A day is 864,000,000,000 ticks, and seven of them make 6,048,000,000,000. One zero fewer would
// be only 60,480 seconds, less than a day.
TEST_F(PushNotificationHelperTest, AWeekIsSixTrillionTicks) {
  EXPECT_EQ(PushNotificationHelper::OneWeekTicks, 7 * DateTime::kTicksPerDay);
}

TEST_F(PushNotificationHelperTest, TheFirstStartAsksAndStoresTheFirstTokenWithItsTime) {
  PushNotificationHelper& helper = PushNotificationHelper::Instance();
  EXPECT_EQ(&helper, &PushNotificationHelper::Instance());
  ASSERT_TRUE(world.StepUntil([&] { return !StoredToken().empty(); }, 10));
  EXPECT_EQ(push->PermissionRequestCount(), 1);
  EXPECT_TRUE(helper.IsListening());
  EXPECT_EQ(StoredToken(), "tok-1");
  // The manual clock stands still while the world steps, so the stamp can be compared exactly.
  EXPECT_EQ(StoredTicks(), kNowTicks);
  EXPECT_EQ(TokensSentOn(), std::vector<std::string>{"tok-1"});
  EXPECT_EQ(Lines(*analyticsSink), std::vector<std::string>{R"({"event":"push_token","params":{"push_token_0":"tok-1"}})"});
}

TEST_F(PushNotificationHelperTest, TheStoredTokenIsRenewedWithoutAskingWithinAWeek) {
  struct Case {
    int64_t ageTicks;
    bool asked;
  } cases[] = {
      {6 * DateTime::kTicksPerDay, false},
      {604'800'000'000 + 1, false},  // past 16 h 48 min: still within the week
      {PushNotificationHelper::OneWeekTicks, false},
      {PushNotificationHelper::OneWeekTicks + 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ageTicks);
    // Each round needs a new helper, since the decision to ask is made on creation and the last
    // time is cached in the instance. The new service starts its count of permission requests from
    // zero.
    PushNotificationHelper::ResetForTests();
    PrefsUtils::ClearCacheForTests();
    PushService::SetDefaultInstance(push = PushService::Create(nullptr));
    push->SetToken("tok-1");
    Stored("tok-1", kNowTicks - c.ageTicks);

    PushNotificationHelper& helper = PushNotificationHelper::Instance();
    // The stored time moving up to now shows that the token arrived, in the rounds that ask as
    // well as in those that do not.
    ASSERT_TRUE(world.StepUntil([&] { return StoredTicks() == kNowTicks; }, 10));
    EXPECT_EQ(push->PermissionRequestCount(), c.asked ? 1 : 0);
    EXPECT_FALSE(helper.IsUpdateRequiredForPushToken());
  }
  EXPECT_TRUE(TokensSentOn().empty());  // the token never changed
}

TEST_F(PushNotificationHelperTest, ANewTokenIsSentOnAndAnEmptyOneChangesNothing) {
  Stored("tok-1", kNowTicks - DateTime::kTicksPerHour);
  PushNotificationHelper& helper = PushNotificationHelper::Instance();
  ASSERT_TRUE(world.StepUntil([&] { return StoredTicks() == kNowTicks; }, 10));

  // The clock moves first, so that a wrongly accepted empty token would show up as a later stamp.
  utc.AdvanceMilliseconds(60'000);
  push->SetToken("");
  EXPECT_EQ(StoredToken(), "tok-1");
  EXPECT_EQ(StoredTicks(), kNowTicks);

  push->SetToken("tok-2");
  EXPECT_EQ(StoredToken(), "tok-2");
  // The minute that passed is 600,000,000 ticks.
  EXPECT_EQ(StoredTicks(), kNowTicks + 60'000 * DateTime::kTicksPerMillisecond);
  EXPECT_EQ(helper.LastPushTokenUpdate(), StoredTicks());
  // A refresh must not send tok-2 on a second time; the list checked next still holds it once.
  push->RefreshToken();
  EXPECT_EQ(TokensSentOn(), std::vector<std::string>{"tok-2"});
  push->DeliverMessage({"crm", "m-1", "Hi", "Come back", {{"k", "v"}}});  // received and ignored
}

TEST_F(PushNotificationHelperTest, AFailedCheckOrPermissionRequestLeavesItNotListening) {
  sdk::remoteconfig::OnlineServicesSdk::SetDependencyStatus(sdk::remoteconfig::DependencyStatus::UnavailableOther);
  PushNotificationHelper& unavailable = PushNotificationHelper::Instance();
  world.Step(3);
  EXPECT_FALSE(unavailable.IsListening());
  // No request was made, which shows that the dependency check comes before the question to the
  // player.
  EXPECT_EQ(push->PermissionRequestCount(), 0);

  PushNotificationHelper::ResetForTests();
  // The dependency check has to pass again from here, or the second helper would stop before its
  // permission request and its task would not be faulted.
  Reset();
  push->FailNextPermissionRequests(1);
  PushNotificationHelper& refused = PushNotificationHelper::Instance();
  world.Step(3);
  EXPECT_TRUE(refused.Initialization().IsFaulted());
  EXPECT_FALSE(refused.IsListening());
  // Nothing is subscribed, so this token does not reach the helper and the store stays empty.
  push->SetToken("tok-3");
  EXPECT_EQ(StoredToken(), "");
}

}  // namespace
}  // namespace tovak::game
