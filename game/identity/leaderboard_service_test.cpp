/*
 * Checks GameServicesLeaderboardService and its factory against the online services set up by the
 * shared fixture. Each test gets a new service for the "weekly" board, prepares the online side by
 * signing in, queueing rows or making calls fail, and then runs the service's task to its end
 * through world. Results are judged by the returned entries, by the count of online calls and by
 * what crashSink recorded, which separates expected failures from reported ones.
 */
#include "game/identity/leaderboard_service.h"

#include <gtest/gtest.h>

#include "game/identity/identity_test_util.h"

namespace tovak::game {
namespace {

namespace gs = sdk::gameservices;
using engine::LogLevel;

class LeaderboardServiceTest : public identity_test::IdentityTest {
 protected:
  void SetUp() override {
    IdentityTest::SetUp();
    // Made through make_shared because the service's coroutines call shared_from_this, which
    // throws for an object no shared_ptr owns.
    service = std::make_shared<GameServicesLeaderboardService>("weekly");
  }
  gs::LeaderboardsService& online() { return services->Leaderboards(); }
  const std::string& me() { return services->Authentication().PlayerId(); }

  // The player's score on the online board, sent past the game's service.
  void SendOnline(double score) {
    auto add = online().AddPlayerScoreAsync("weekly", score, {});
    world.Run(add);
  }
  std::vector<LeaderboardEntry> Fetch(int32_t top, int32_t range) {
    auto fetch = service->FetchPlayers(top, range);
    return world.Run(fetch);
  }
  static std::vector<int32_t> Ranks(const std::vector<LeaderboardEntry>& rows) {
    std::vector<int32_t> ranks;
    for (const auto& row : rows) ranks.push_back(row.Rank);
    return ranks;
  }

  std::shared_ptr<GameServicesLeaderboardService> service;
};

TEST_F(LeaderboardServiceTest, TopRowsKeepEachPlayerOnceInStableRankOrder) {
  SignInOnline();
  // Each row gives id, name, rank and score in that order. The second row of "c" is dropped
  // although its rank 0 is better, because repeats go before the sort. That leaves c at 2, the
  // player at 1 and d at 1, which sort to player, d, c.
  online().QueueScoresPage({{"c", "C", 2, 10, 0, ""}, {me(), "Me", 1, 30, 0, ""}, {"d", "D", 1, 30, 0, ""}, {"c", "C", 0, 99, 0, ""}});
  const std::vector<LeaderboardEntry> rows = Fetch(3, 2);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].PlayerId, me());
  EXPECT_TRUE(rows[0].IsCurrentPlayer);
  EXPECT_EQ(rows[1].PlayerId, "d") << "equal ranks keep their order";
  EXPECT_EQ(rows[2].PlayerId, "c");
  EXPECT_EQ(rows[2].Score, 10) << "the first row of a player is kept";
  EXPECT_EQ(online().CallCount(gs::LeaderboardsCall::PlayerRange), 0) << "the player is among the top rows";
}

TEST_F(LeaderboardServiceTest, AnEmptyBoardGivesOnePlaceholderRowForThePlayer) {
  // Replaces the board with an empty one. With no rows, GetScoresAsync makes the placeholder
  // itself, and its current-player flag ends FetchPlayers before the range read.
  online().DefineBoard("weekly", {0, 0});
  SignInOnline();
  const std::vector<LeaderboardEntry> rows = Fetch(10, 5);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Rank, -1);
  EXPECT_EQ(rows[0].Score, 0);
  EXPECT_TRUE(rows[0].IsCurrentPlayer);
  EXPECT_EQ(rows[0].PlayerId, me());
  EXPECT_EQ(rows[0].PlayerName, services->Authentication().PlayerName()) << "the placeholder keeps the suffix";
  // An exact match, so the clock must read the same here as when the placeholder was made.
  EXPECT_EQ(rows[0].LastUpdated, DateUtils::UtcNow());
  EXPECT_EQ(online().CallCount(gs::LeaderboardsCall::PlayerRange), 0);
}

TEST_F(LeaderboardServiceTest, APlayerWithoutAScoreGetsThePlaceholderAfterTheTopRowsUnreported) {
  SignInOnline();
  const std::vector<LeaderboardEntry> rows = Fetch(3, 2);
  // Ranks 0 to 2 are the three top rows. The range read is refused because the player has no
  // score, and the refusal turns into the placeholder with rank -1 at the end.
  EXPECT_EQ(Ranks(rows), (std::vector<int32_t>{0, 1, 2, -1}));
  EXPECT_TRUE(rows.back().IsCurrentPlayer);
  EXPECT_TRUE(crashSink->Records().empty()) << "score submission required is normal operation";
}

TEST_F(LeaderboardServiceTest, ARangeReachingIntoTheTopRowsShowsEachPlayerOnce) {
  SignInOnline();
  SendOnline(1);  // below the six rivals: rank 6
  const std::vector<LeaderboardEntry> rows = Fetch(5, 2);
  // The top rows hold ranks 0 to 4 and the player stands at 6, so only 5 and 6 can be added by the
  // range. A repeated rank 4 in this list would mean the filter in FetchPlayers failed.
  EXPECT_EQ(Ranks(rows), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(rows.back().IsCurrentPlayer);
}

TEST_F(LeaderboardServiceTest, RowsBecomeEntriesWithTheirNamesCutAtTheNumberSign) {
  SignInOnline();
  struct Case {
    std::optional<std::string> name;
    std::string metadata;
    std::string expectedName;
    std::map<std::string, std::string> expectedMetadata;
  };
  // The last three cases hold text that is not JSON, an array, and an object with a number; each
  // must leave the metadata empty without harming the rest of the entry. "#hidden" shows that a
  // name emptied by the cut does not fall back to "Player".
  const std::vector<Case> cases = {
      {std::nullopt, "", "Player", {}},
      {"Bob#77", R"({"flag":"de"})", "Bob", {{"flag", "de"}}},
      {"Ann#12#3", R"({"flag":"de","tier":"gold"})", "Ann", {{"flag", "de"}, {"tier", "gold"}}},
      {"#hidden", "not json", "", {}},
      {"Plain", R"(["de"])", "Plain", {}},
      {"Plain", R"({"flag":5})", "Plain", {}},
  };
  for (const Case& c : cases) {
    const gs::LeaderboardScore row{"p", c.name, 3, 12.5, 1'700'000'000'000, c.metadata};
    // Works without a sign-in, since the conversion uses nothing but the row it is given.
    const LeaderboardEntry entry = service->ConvertServiceScoreToEntry(row);
    EXPECT_EQ(entry.PlayerName, c.expectedName) << c.name.value_or("<none>");
    EXPECT_EQ(entry.Metadata, c.expectedMetadata) << c.metadata;
    EXPECT_EQ(entry.Rank, 3);
    EXPECT_EQ(entry.Score, 12.5);
    EXPECT_EQ(entry.LastUpdated, DateUtils::MillisecondToUtcTime(1'700'000'000'000));
  }
}

TEST_F(LeaderboardServiceTest, ExpectedReasonsTimeOutsAndCancellationsAreNotReported) {
  struct Case {
    std::exception_ptr failure;
    bool reported;
  };
  auto reason = [](gs::LeaderboardsErrorReason r) { return std::make_exception_ptr(gs::LeaderboardsException(r, "refused")); };
  // The first four are the expected reasons. The next two are quiet because of the exception
  // inside the failed request, while the same wrapper with a null inner has no such cause and is
  // reported.
  const std::vector<Case> cases = {
      {reason(gs::LeaderboardsErrorReason::PlayerIdMissing), false},
      {reason(gs::LeaderboardsErrorReason::AccessTokenMissing), false},
      {reason(gs::LeaderboardsErrorReason::ScoreSubmissionRequired), false},
      {reason(gs::LeaderboardsErrorReason::LeaderboardNotFound), false},
      {std::make_exception_ptr(gs::RequestFailedException("failed", std::make_exception_ptr(gs::RequestTimeoutException()))), false},
      {std::make_exception_ptr(gs::RequestFailedException("failed", std::make_exception_ptr(engine::OperationCanceled()))), false},
      {reason(gs::LeaderboardsErrorReason::ServiceUnavailable), true},
      {reason(gs::LeaderboardsErrorReason::Unknown), true},
      {std::make_exception_ptr(gs::RequestFailedException("failed", nullptr)), true},
      {std::make_exception_ptr(std::runtime_error("boom")), true},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // Emptied for each case, so the count below belongs to that case alone.
    crashSink->Clear();
    GameServicesLeaderboardService::HandleExceptions(cases[i].failure);
    EXPECT_EQ(crashSink->Records().size(), cases[i].reported ? 1u : 0u) << "case " << i;
  }
}

TEST_F(LeaderboardServiceTest, AFailedSubmissionIsAResultAndUnexpectedReasonsReachTheCrashReporter) {
  SignInOnline();
  // Initialising makes no leaderboard call, so the single failure lands on the submission itself.
  // The second submission then goes through on the same service.
  online().FailNextCalls(1, gs::LeaderboardsFailure::Because(gs::LeaderboardsErrorReason::ServiceUnavailable));
  auto refused = service->SetPlayerScoreAsync(10, ScoreMetadata{{"flag", "de"}});
  const LeaderboardSubmissionResult failed = world.Run(refused);
  EXPECT_FALSE(failed.Success);
  EXPECT_EQ(failed.ErrorMessage, "The leaderboards refused the request: service-unavailable");
  ASSERT_EQ(crashSink->Records().size(), 1u);
  // Both texts come from the one exception: the result takes it from MessageOf, the record from
  // HandleExceptions.
  EXPECT_EQ(crashSink->Records()[0]["message"], failed.ErrorMessage);

  auto accepted = service->SetPlayerScoreAsync(1'000'000, ScoreMetadata{{"flag", "de"}});
  const LeaderboardSubmissionResult ok = world.Run(accepted);
  EXPECT_TRUE(ok.Success);
  // A score above all rivals lands on rank 0, the first place.
  EXPECT_EQ(ok.NewRank, 0);
  EXPECT_EQ(online().Submissions().back().metadata, R"({"flag":"de"})");
}

TEST_F(LeaderboardServiceTest, WithoutASignInTheServiceStaysUninitialisedAndItsCallsFailQuietly) {
  auto init = service->InitializeAsync();
  // The task completes with the service even when the player is not signed in, so callers must ask
  // IsInitialized to learn the outcome.
  EXPECT_EQ(world.Run(init), service.get());
  EXPECT_FALSE(service->IsInitialized());
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Cloud Leaderboard requires Cloud Authentication. Please sign in via Cloud Authentication "
                           "before using the leaderboard service."));
  auto submit = service->SetPlayerScoreAsync(5);
  EXPECT_FALSE(world.Run(submit).Success);
  auto versions = service->GetLeaderboardVersions();
  EXPECT_EQ(world.Run(versions), std::nullopt);
  // The calls did fail, but with reasons from the expected list, so HandleExceptions returned
  // before recording anything.
  EXPECT_TRUE(crashSink->Records().empty());
}

TEST_F(LeaderboardServiceTest, TheFactoryMakesOnlyTheGameServicesOneAndNeedsABoardId) {
  auto& factory = LeaderboardServiceFactory::Instance();
  EXPECT_NE(std::dynamic_pointer_cast<GameServicesLeaderboardService>(factory.CreateService(LeaderboardServiceType::GameServices, "b")), nullptr);
  try {
    // The enum has int32_t as its fixed underlying type, so holding the unnamed value 3 is well
    // defined and reaches the throw in CreateService.
    factory.CreateService(static_cast<LeaderboardServiceType>(3), "b");
    FAIL();
  } catch (const std::out_of_range& e) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(std::string(e.what()).rfind("Unsupported leaderboard service type", 0), 0u) << e.what();
    EXPECT_NE(std::string(e.what()).find("serviceType"), std::string::npos);
  }
  EXPECT_THROW(factory.CreateService(LeaderboardServiceType::GameServices, std::nullopt), std::invalid_argument);
}

}  // namespace
}  // namespace tovak::game
