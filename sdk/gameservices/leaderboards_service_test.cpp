/*
 * Runs the leaderboard service against a stepped world and a clock the tests set, and checks
 * ranking, paging, seasons and scripted answers. A typical test signs in, starts a call that
 * returns a task, runs the world until the task ends and then compares the result or the failure
 * reason. Rows gives the board directly, without a task, which lets a test compare the seeded
 * rivals with what the calls answer. Nearly everything depends on signing in first, since a call
 * without a player fails before it reaches the board.
 */
#include "sdk/gameservices/leaderboards_service.h"

#include <gtest/gtest.h>

#include "engine/async/errors.h"
#include "sdk/gameservices/gameservices_test_util.h"

namespace tovak::sdk::gameservices {
namespace {

constexpr int64_t kHourMs = 3'600'000;

// The leading :: picks GoogleTest's own namespace, while plain testing is the nested one that
// holds ServicesFixture. The world, the services and the settable clock come from that fixture.
class LeaderboardsServiceTest : public ::testing::Test, protected testing::ServicesFixture {
 protected:
  LeaderboardsService& boards() { return services->Leaderboards(); }

  // Runs the task to its end and turns a LeaderboardsException into its reason. A task that
  // succeeds gives nullopt, so comparing with a reason then fails; an exception of another type
  // passes through and fails the test.
  template <class T>
  std::optional<LeaderboardsErrorReason> ReasonOf(const engine::Task<T>& task) {
    try {
      world.Run(task);
    } catch (const LeaderboardsException& e) {
      return e.Reason();
    }
    return std::nullopt;
  }
  LeaderboardScore Submit(double score, ScoreMetadata metadata = {}) {
    auto add = boards().AddPlayerScoreAsync("weekly", score, std::move(metadata));
    return world.Run(add);
  }
};

TEST_F(LeaderboardsServiceTest, EveryCallNeedsASignedInPlayerAndAKnownBoard) {
  auto versions = boards().GetVersionsAsync("weekly", 2);
  EXPECT_EQ(ReasonOf(versions), LeaderboardsErrorReason::AccessTokenMissing);
  SignInAnonymously();
  boards().SetCreatesUnknownBoards(false);
  auto unknown = boards().GetScoresAsync("weekly", 0, 10, true);
  EXPECT_EQ(ReasonOf(unknown), LeaderboardsErrorReason::LeaderboardNotFound);
  // Empty settings are enough to make the board known: no schedule and six rivals. The next call
  // therefore gets past the board check and fails on the missing score instead.
  boards().DefineBoard("weekly", {});
  auto range = boards().GetPlayerRangeAsync("weekly", 2, true);
  EXPECT_EQ(ReasonOf(range), LeaderboardsErrorReason::ScoreSubmissionRequired) << "no score sent yet";
  auto badPage = boards().GetScoresAsync("weekly", -1, 10, true);
  EXPECT_EQ(ReasonOf(badPage), LeaderboardsErrorReason::InvalidPage);
}

TEST_F(LeaderboardsServiceTest, ThePlayerRanksAmongSeededRivalsThatStayTheSameAcrossRuns) {
  SignInAnonymously();
  const std::vector<LeaderboardScore> rivals = boards().Rows("weekly");
  ASSERT_EQ(rivals.size(), 6u);
  for (size_t i = 0; i < rivals.size(); ++i) {
    EXPECT_EQ(rivals[i].rank, static_cast<int32_t>(i));
    if (i > 0) {
      EXPECT_GE(rivals[i - 1].score, rivals[i].score);
    }
    EXPECT_NE(rivals[i].playerName->find('#'), std::string::npos);
  }
  // The midpoint of the rivals at ranks 1 and 2 puts the player behind two rows, so its rank is 2
  // counting from 0. The rivals are fixed by board id and season, so this does not vary between
  // runs.
  const double between = (rivals[1].score + rivals[2].score) / 2;
  const LeaderboardScore mine = Submit(between, {{"flag", "de"}});
  EXPECT_EQ(mine.rank, 2);
  EXPECT_EQ(mine.playerId, services->Authentication().PlayerId());
  EXPECT_EQ(mine.metadata, R"({"flag":"de"})");

  Restart();
  SignInAnonymously();
  auto page = boards().GetScoresAsync("weekly", 0, 3, true);
  const LeaderboardScoresPage top = world.Run(page);
  // Six rivals and the player's row sent before the restart: the total counts the whole board,
  // while the limit of 3 cuts only the rows returned.
  EXPECT_EQ(top.total, 7);
  ASSERT_EQ(top.results.size(), 3u);
  EXPECT_EQ(top.results[0].playerName, rivals[0].playerName);
  EXPECT_EQ(top.results[2].score, between);
  auto noMetadata = boards().GetScoresAsync("weekly", 2, 1, false);
  EXPECT_EQ(world.Run(noMetadata).results.at(0).metadata, "");
}

TEST_F(LeaderboardsServiceTest, TheRangeReachesAroundThePlayer) {
  SignInAnonymously();
  // Seeded scores start at 300, so 0 lands at rank 6. Two rows above it and none below leave ranks
  // 4, 5 and 6, three rows rather than five.
  Submit(0);  // last of seven
  auto range = boards().GetPlayerRangeAsync("weekly", 2, true);
  const std::vector<LeaderboardScore> rows = world.Run(range);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].rank, 4);
  EXPECT_EQ(rows[2].rank, 6);
  EXPECT_EQ(rows[2].playerId, services->Authentication().PlayerId());
}

TEST_F(LeaderboardsServiceTest, AScheduledBoardStartsANewSeasonAtEveryReset) {
  boards().DefineBoard("weekly", {kHourMs, 4});
  // Ten whole intervals have passed on the clock, and season numbers count from 1, so this is
  // season 11, ending at hour 11.
  nowMs = 10 * kHourMs + 5;
  SignInAnonymously();
  auto first = boards().GetVersionsAsync("weekly", 2);
  const LeaderboardVersions season = world.Run(first);
  EXPECT_EQ(season.currentVersionId, "v11");
  EXPECT_EQ(season.nextResetUtcMs, 11 * kHourMs);
  Submit(50'000);
  EXPECT_EQ(boards().Rows("weekly").size(), 5u);

  // Exactly the reset time already belongs to the new season. The player's row goes with the old
  // one, which takes the count from 5 to 4.
  nowMs = 11 * kHourMs;
  auto next = boards().GetVersionsAsync("weekly", 2);
  EXPECT_EQ(world.Run(next).currentVersionId, "v12");
  EXPECT_EQ(boards().Rows("weekly").size(), 4u) << "the new season has only its rivals";
}

TEST_F(LeaderboardsServiceTest, ABoardWithoutScheduleNeverResetsByItself) {
  SignInAnonymously();
  auto versions = boards().GetVersionsAsync("weekly", 2);
  const LeaderboardVersions season = world.Run(versions);
  EXPECT_EQ(season.currentVersionId, "v1");
  EXPECT_EQ(season.nextResetUtcMs, std::nullopt);
  Submit(10);
  // The reset takes effect at once, without a task to run. The season moves from 1 to 2 and the
  // submitted row is dropped, leaving the six rivals.
  boards().ResetBoard("weekly");
  auto after = boards().GetVersionsAsync("weekly", 2);
  EXPECT_EQ(world.Run(after).currentVersionId, "v2");
  EXPECT_EQ(boards().Rows("weekly").size(), 6u);
}

TEST_F(LeaderboardsServiceTest, ScriptedFailuresTimeOutsAndCancellations) {
  SignInAnonymously();
  boards().FailNextCalls(1, LeaderboardsFailure::Because(LeaderboardsErrorReason::ServiceUnavailable));
  auto refused = boards().GetVersionsAsync("weekly", 2);
  EXPECT_EQ(ReasonOf(refused), LeaderboardsErrorReason::ServiceUnavailable);

  services->Context().SetTimeoutMs(5000);
  boards().FailNextCalls(1, LeaderboardsFailure::Timeout());
  auto slow = boards().GetScoresAsync("weekly", 0, 5, true);
  // 4900 ms stays just short of the 5000 ms time-out, so the request must still hang; the next 200
  // ms bring it to 5100 and past it.
  world.StepFor(4900);
  EXPECT_FALSE(slow.IsCompleted());
  world.StepFor(200);
  ASSERT_TRUE(slow.IsFaulted());
  try {
    slow.Result();
    FAIL();
  } catch (const RequestFailedException& e) {
    EXPECT_THROW(std::rethrow_exception(e.Inner()), RequestTimeoutException);
  }

  engine::CancellationTokenSource source;
  services->Context().SetAnswerDelayMs(1000);
  auto canceled = boards().GetScoresAsync("weekly", 0, 5, true, source.Token());
  // One step lets the request get under way, and the 1000 ms delay keeps it unanswered when the
  // token is cancelled.
  world.Step();
  source.Cancel();
  world.StepFor(1100);
  ASSERT_TRUE(canceled.IsFaulted());
  try {
    canceled.Result();
    FAIL();
  } catch (const RequestFailedException& e) {
    EXPECT_THROW(std::rethrow_exception(e.Inner()), engine::OperationCanceled);
  }
  // The timed-out and the cancelled request both count, as calls are counted before they wait or
  // fail. The refused call was for versions and has its own count.
  EXPECT_EQ(boards().CallCount(LeaderboardsCall::Scores), 2);
}

TEST_F(LeaderboardsServiceTest, AQueuedPageIsAnsweredAsGiven) {
  SignInAnonymously();
  // Rows the board itself would not produce: one player twice, ranks jumping from 0 to 5 and
  // metadata that is not JSON. They must come back unchanged.
  boards().QueueScoresPage({{"a", "Ann#1", 0, 10, 0, "{}"}, {"a", "Ann#1", 5, 3, 0, "not json"}});
  auto page = boards().GetScoresAsync("weekly", 0, 10, true);
  const LeaderboardScoresPage answered = world.Run(page);
  ASSERT_EQ(answered.results.size(), 2u);
  EXPECT_EQ(answered.results[1].rank, 5);
  EXPECT_EQ(answered.results[1].metadata, "not json");
  // A queued page serves one call only, so this one reads the board and finds its six rivals.
  auto real = boards().GetScoresAsync("weekly", 0, 10, true);
  EXPECT_EQ(world.Run(real).results.size(), 6u);
}

}  // namespace
}  // namespace tovak::sdk::gameservices
