/*
 * The game-account plug-in is exercised through small helpers that start one call, step the test
 * world until its callback has run and hand back the answer, so that each test reads as a plain
 * sequence. The fixture supplies the services, the store and the clock. Scripted answers have to
 * be set before the call that is meant to take them.
 */
#include "sdk/gameservices/game_account_plugin.h"

#include <gtest/gtest.h>

#include "engine/testing/log_capture.h"
#include "sdk/gameservices/gameservices_test_util.h"

namespace tovak::sdk::gameservices {
namespace {

class GameAccountPluginTest : public ::testing::Test, protected testing::ServicesFixture {
 protected:
  // Looked up on each use, because Restart() puts a new GameServices in place and a reference
  // taken before it would not be the current plug-in.
  GameAccountPlugin& plugin() { return services->GameAccount(); }

  // Runs a sign-in and steps until it answered.
  SignInStatus SignIn(bool silent) {
    std::optional<SignInStatus> answer;
    auto callback = [&](SignInStatus status) { answer = status; };
    silent ? plugin().Authenticate(callback) : plugin().ManuallyAuthenticate(callback);
    EXPECT_FALSE(answer) << "answers come in a later frame";
    EXPECT_TRUE(world.StepUntil([&] { return answer.has_value(); }, 100));
    // A missing answer has already failed the expectation above; the fallback only gives the
    // helper something to return.
    return answer.value_or(SignInStatus::InternalError);
  }
  std::string RequestCode() {
    std::optional<std::string> code;
    plugin().RequestServerSideAccess(true, [&](std::string c) { code = std::move(c); });
    EXPECT_TRUE(world.StepUntil([&] { return code.has_value(); }, 100));
    return code.value_or("");
  }
  bool Report(const std::string& id, double percent) {
    std::optional<bool> taken;
    plugin().ReportProgress(id, percent, [&](bool t) { taken = t; });
    EXPECT_TRUE(world.StepUntil([&] { return taken.has_value(); }, 100));
    return taken.value_or(false);
  }
  std::optional<std::vector<Achievement>> Load() {
    // A flag of its own marks the arrival: none is a valid answer here, so the result alone could
    // not tell it from no answer yet.
    bool answered = false;
    std::optional<std::vector<Achievement>> achievements;
    plugin().LoadAchievements([&](std::optional<std::vector<Achievement>> a) {
      answered = true;
      achievements = std::move(a);
    });
    EXPECT_TRUE(world.StepUntil([&] { return answered; }, 100));
    return achievements;
  }
};

TEST_F(GameAccountPluginTest, SignInAnswersTheScriptedStatusesInOrderAndKeepsTheUserAcrossRestarts) {
  // The queue serves both kinds of sign-in: the interactive one takes Canceled, the silent one
  // after it InternalError, and the third finds the queue empty and gets the default Success.
  plugin().QueueSignInStatus(SignInStatus::Canceled);
  plugin().QueueSignInStatus(SignInStatus::InternalError);
  EXPECT_EQ(SignIn(false), SignInStatus::Canceled);
  EXPECT_FALSE(plugin().IsAuthenticated());
  EXPECT_EQ(plugin().UserId(), "");
  EXPECT_EQ(SignIn(true), SignInStatus::InternalError);
  EXPECT_EQ(SignIn(true), SignInStatus::Success);
  EXPECT_TRUE(plugin().IsAuthenticated());
  EXPECT_EQ(plugin().UserId(), "gamer-1");
  EXPECT_EQ(plugin().SilentSignInCount(), 2);
  EXPECT_EQ(plugin().InteractiveSignInCount(), 1);

  // The store outlives the restart and the plug-in does not, so the user id stays while the
  // signed-in state is gone.
  Restart();
  EXPECT_FALSE(plugin().IsAuthenticated()) << "signed in per run";
  EXPECT_EQ(SignIn(false), SignInStatus::Success);
  EXPECT_EQ(plugin().UserId(), "gamer-1");
  EXPECT_EQ(SignInStatusName(SignInStatus::Canceled), "Canceled");
}

TEST_F(GameAccountPluginTest, AuthorisationCodesNeedASignInAndWorkOnce) {
  EXPECT_EQ(RequestCode(), "") << "not signed in";
  SignIn(false);
  const std::string code = RequestCode();
  ASSERT_FALSE(code.empty());
  // Asking for a second code leaves the first one redeemable, as the next line shows.
  EXPECT_NE(RequestCode(), code);
  EXPECT_EQ(plugin().RedeemCode(code), "gamer-1");
  EXPECT_EQ(plugin().RedeemCode(code), std::nullopt);
  EXPECT_EQ(plugin().RedeemCode("made-up"), std::nullopt);
}

TEST_F(GameAccountPluginTest, ProgressIsTakenForKnownAchievementsAndNeverGoesDown) {
  plugin().DefineAchievements({"ach_play", "ach_win"});
  EXPECT_EQ(Load(), std::nullopt) << "not signed in";
  EXPECT_FALSE(Report("ach_play", 10));
  SignIn(false);

  EXPECT_TRUE(Report("ach_play", 40));
  // 20 is below the kept 40, so the report is taken but changes nothing; the 250 after it is taken
  // and held at 100.
  EXPECT_TRUE(Report("ach_play", 20));
  EXPECT_TRUE(Report("ach_win", 250));
  EXPECT_FALSE(Report("ach_unknown", 5));
  // The refused 90 must leave no trace: the 40 expected below would otherwise be 90.
  plugin().FailNextReports(1);
  EXPECT_FALSE(Report("ach_play", 90));

  const auto loaded = Load();
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->size(), 2u);
  EXPECT_EQ((*loaded)[0].id, "ach_play");
  EXPECT_DOUBLE_EQ((*loaded)[0].percentCompleted, 40);
  EXPECT_DOUBLE_EQ((*loaded)[1].percentCompleted, 100);
  EXPECT_TRUE((*loaded)[1].Completed());

  // The account is still signed in, so this none comes from the switch alone.
  plugin().SetDeliversNoAchievements(true);
  EXPECT_EQ(Load(), std::nullopt);
}

TEST_F(GameAccountPluginTest, TheAchievementsScreenListsThePercentages) {
  engine::testing::LogCapture log;
  plugin().DefineAchievements({"ach_play"});
  SignIn(false);
  Report("ach_play", 12.5);
  plugin().ShowAchievementsUI();
  EXPECT_EQ(plugin().ShowCount(), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "[gameservices] achievements: ach_play 12.5%"));
}

}  // namespace
}  // namespace tovak::sdk::gameservices
