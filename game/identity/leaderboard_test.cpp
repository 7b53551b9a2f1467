/*
 * Checks when a Leaderboard goes online and what it remembers between calls. Most tests sign in,
 * make a board, let Sync read the version, and then call Fetch or Submit while moving the clock or
 * making online calls fail. The counters of version, row and submission calls show what was really
 * sent, and Recorded collects the events raised. The last test replaces the online side with
 * FixedRowsService to reach a result the usual service tends to cover with a placeholder.
 */
#include "game/identity/leaderboard.h"

#include <gtest/gtest.h>

#include "game/account/player_data_keys.h"
#include "game/identity/identity_test_util.h"

namespace tovak::game {
namespace {

namespace gs = sdk::gameservices;
using identity_test::Recorded;

constexpr int64_t kHourMs = 3'600'000;

class LeaderboardTest : public identity_test::IdentityTest {
 protected:
  gs::LeaderboardsService& online() { return services->Leaderboards(); }
  // Asks for 3 top rows and a range of 2. The row counts expected below depend on this: a player
  // without a score sees 4 entries, the top three and the placeholder.
  std::shared_ptr<Leaderboard> MakeBoard(int64_t intervalMs = 60'000) {
    return std::make_shared<Leaderboard>("weekly", intervalMs, 3, 2);
  }
  bool Sync(Leaderboard& board) {
    auto sync = board.SyncIfNeed();
    return world.Run(sync);
  }
  void Fetch(Leaderboard& board) {
    auto fetch = board.Fetch();
    world.Run(fetch);
  }
  void Submit(Leaderboard& board, double score) {
    auto submit = board.SetPlayerScoreAsync(score);
    world.Run(submit);
  }
  int VersionReads() { return online().CallCount(gs::LeaderboardsCall::Versions); }
  int RowReads() { return online().CallCount(gs::LeaderboardsCall::Scores); }
  // Counts the calls made, including those that fail, whereas online().Submissions() lists the
  // accepted ones.
  int Submissions() { return online().CallCount(gs::LeaderboardsCall::AddScore); }
  void SetUtcMs(int64_t ms) { utc.SetUtcMilliseconds(ms); }
};

TEST_F(LeaderboardTest, VersionsAreReadAgainOnlyPastTheNextResetAndANewVersionRaisesTheReset) {
  online().DefineBoard("weekly", {kHourMs, 6});
  // Just after the tenth hourly reset, so the board is in its eleventh season, "v11", which ends
  // at hour 11. The clock must be set before the first Sync, which reads the version.
  SetUtcMs(10 * kHourMs + 5);
  SignInOnline();
  Recorded<LeaderboardResetEvent> resets;
  auto board = MakeBoard();

  EXPECT_TRUE(Sync(*board)) << "the account has no version yet";
  EXPECT_TRUE(board->IsAvailable());
  EXPECT_EQ(board->IsRecursive(), true);
  EXPECT_EQ(board->NextReset(), DateUtils::MillisecondToUtcTime(11.0 * kHourMs));
  ASSERT_EQ(resets.messages.size(), 1u);
  EXPECT_EQ(resets.messages[0].VersionId, "v11");
  EXPECT_EQ(account.LeaderboardVersionID(), "v11") << "the account stores the new version";

  // The account now holds v11 and the reset is still ahead, so there is nothing to read.
  EXPECT_FALSE(Sync(*board));
  SetUtcMs(11 * kHourMs + 20'000);
  EXPECT_FALSE(Sync(*board));
  EXPECT_EQ(VersionReads(), 1) << "20 s past the reset is not overdue yet";

  // 31 s past the reset is enough for a new read, while 20 s was not. The read finds v12, which
  // differs from the stored v11, so the event is raised a second time.
  SetUtcMs(11 * kHourMs + 31'000);
  EXPECT_TRUE(Sync(*board));
  EXPECT_EQ(VersionReads(), 2);
  ASSERT_EQ(resets.messages.size(), 2u);
  EXPECT_EQ(resets.messages[1].VersionId, "v12");
  EXPECT_FALSE(Sync(*board));
  EXPECT_EQ(VersionReads(), 2);
}

TEST_F(LeaderboardTest, ABoardThatNeverResetsReadsItsVersionsOncePerRun) {
  SignInOnline();
  auto board = MakeBoard();
  EXPECT_TRUE(Sync(*board));
  EXPECT_EQ(board->IsRecursive(), false);
  EXPECT_EQ(board->NextReset(), DateTime());
  // The online season really changes here and a thousand hours go by, yet with no next reset to
  // pass, neither Sync nor Fetch reads the versions again.
  online().ResetBoard("weekly");
  SetUtcMs(NowUtcMs() + 1000 * kHourMs);
  EXPECT_FALSE(Sync(*board));
  Fetch(*board);
  EXPECT_EQ(VersionReads(), 1) << "a new season is only seen in the next run";
}

TEST_F(LeaderboardTest, ABoardWithoutASignedInPlayerIsNotAvailableAndDoesNothing) {
  auto board = MakeBoard();
  EXPECT_FALSE(Sync(*board));
  EXPECT_FALSE(board->IsAvailable());
  Fetch(*board);
  Submit(*board, 10);
  // The sum is 0 only if no call of any of the three kinds went out.
  EXPECT_EQ(VersionReads() + RowReads() + Submissions(), 0);
  EXPECT_FALSE(board->CurrentPlayerEntry());
}

TEST_F(LeaderboardTest, ReadsAreHeldBackByTheIntervalUntilADueSubmission) {
  SignInOnline();
  Recorded<LeaderboardRankChangedEvent> ranks;
  auto board = MakeBoard(60'000);
  Sync(*board);

  Fetch(*board);
  EXPECT_EQ(RowReads(), 1);
  ASSERT_EQ(ranks.messages.size(), 1u);
  EXPECT_EQ(ranks.messages[0].CurrentPlayerEntry.Rank, -1) << "no score yet: the placeholder row";
  // The three top rows plus the placeholder for the player, who has no score yet.
  EXPECT_EQ(board->LeaderboardEntries().size(), 4u);

  // One second is well inside the 60 s interval, so the next Fetch neither reads nor raises the
  // event again.
  world.StepFor(1000);
  Fetch(*board);
  EXPECT_EQ(RowReads(), 1);
  EXPECT_EQ(ranks.messages.size(), 1u);

  Submit(*board, 1'000'000);
  Fetch(*board);
  EXPECT_EQ(RowReads(), 2) << "a due submission lifts the hold";
  ASSERT_EQ(ranks.messages.size(), 2u);
  EXPECT_EQ(board->CurrentPlayerEntry()->Rank, 0);
  EXPECT_EQ(board->CurrentPlayerEntry()->Score, 1'000'000);

  // The submission lifted the hold for one read only; that read starts a new interval.
  Fetch(*board);
  EXPECT_EQ(RowReads(), 2);
  // Just over the 60 000 ms interval, so the third read is due by time alone.
  world.StepFor(60'100);
  Fetch(*board);
  EXPECT_EQ(RowReads(), 3);
  EXPECT_EQ(ranks.messages.size(), 3u) << "raised on every read with the player's row";
}

TEST_F(LeaderboardTest, OnlySubmissionsThatChangeTheScoreOrTheCountryAreSent) {
  SignInOnline();
  auto board = MakeBoard();
  Sync(*board);
  struct Step {
    double score;
    const char* country;
    bool sent;
    const char* flag;
  };
  // The steps build on each other, each compared with the last one sent. In doubles, 100.1 - 100
  // is 0.09999999999999432, so that step stays unsent and the last sent score remains 100. The
  // final step repeats this 100, which leaves the country as its only change.
  const std::vector<Step> steps = {
      {0, "US", true, "us"},    // the first submission: no country sent yet
      {0, "US", false, ""},     // nothing changed
      {1, "US", true, "us"},    // one gem higher
      {0, "US", true, "us"},    // one gem lower
      {100, "US", true, "us"},  //
      {100.1, "US", false, ""}, // just under the threshold in double precision
      {100, "DE", true, "de"},  // the country alone, sent in lower case
  };
  size_t sent = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    // The country is not passed to the board; it comes from the player data, so it must be set
    // before the submission.
    SetPlayerData(std::string(PlayerDataKeys::CountryCode), steps[i].country);
    Submit(*board, steps[i].score);
    if (steps[i].sent) ++sent;
    // Stops the test at the first wrong count, since later steps rely on what was sent before.
    ASSERT_EQ(online().Submissions().size(), sent) << "step " << i;
    if (steps[i].sent) {
      EXPECT_EQ(online().Submissions().back().score, steps[i].score) << "step " << i;
      EXPECT_EQ(online().Submissions().back().metadata, std::string(R"({"flag":")") + steps[i].flag + "\"}") << "step " << i;
      EXPECT_EQ(board->LastRefreshedUserScore(), steps[i].score);
    }
  }
}

TEST_F(LeaderboardTest, ASubmissionThatFindsANewSeasonSendsZero) {
  online().DefineBoard("weekly", {kHourMs, 6});
  SetUtcMs(10 * kHourMs);
  SignInOnline();
  auto board = MakeBoard();
  Sync(*board);
  Submit(*board, 500);
  // Gives the account a score other than 0, so that the check at the end can see the new season
  // clear it.
  SetPlayerData(std::string(PlayerDataKeys::LeaderboardScore), int64_t{500});

  // Created after the first Sync, so only the change of season is counted, not the first version
  // found.
  Recorded<LeaderboardResetEvent> resets;
  SetUtcMs(11 * kHourMs + 31'000);
  // The submission itself discovers the overdue reset. The version changes from v11 to v12 first,
  // and the 700 earned under the old season is then replaced by 0.
  Submit(*board, 700);
  ASSERT_EQ(resets.messages.size(), 1u);
  EXPECT_EQ(online().Submissions().back().score, 0);
  EXPECT_EQ(board->LastRefreshedUserScore(), 0);
  EXPECT_EQ(account.LeaderboardScore(), 0) << "the account starts the season at 0";
}

TEST_F(LeaderboardTest, AFailedSubmissionIsSentAgain) {
  SignInOnline();
  auto board = MakeBoard();
  Sync(*board);
  SetPlayerData(std::string(PlayerDataKeys::CountryCode), "US");

  // Set after Sync, whose version read would otherwise use up the failure.
  online().FailNextCalls(1, gs::LeaderboardsFailure::Because(gs::LeaderboardsErrorReason::ServiceUnavailable));
  Submit(*board, 0);
  EXPECT_EQ(Submissions(), 1);
  Submit(*board, 0);
  EXPECT_EQ(Submissions(), 2) << "the failed country was not taken as sent";
  Submit(*board, 0);
  EXPECT_EQ(Submissions(), 2);

  online().FailNextCalls(1, gs::LeaderboardsFailure::Timeout());
  // Gives the time-out a limit of one second to run into. The 40 that was lost must not become the
  // last sent score, or the repeat below would look unchanged and be skipped.
  services->Context().SetTimeoutMs(1000);
  Submit(*board, 40);
  EXPECT_EQ(board->LastRefreshedUserScore(), 0);
  Submit(*board, 40);
  EXPECT_EQ(Submissions(), 4);
  EXPECT_EQ(board->LastRefreshedUserScore(), 40);
  // Four calls were made, but the first and third failed, leaving the 0 and the 40 as the accepted
  // ones.
  EXPECT_EQ(online().Submissions().size(), 2u);
}

// A service whose rows are set by the test.
class FixedRowsService final : public ILeaderboardService {
 public:
  bool IsInitialized() const override { return true; }
  engine::Task<ILeaderboardService*> InitializeAsync(engine::CancellationToken) override {
    // The tasks of this class are already complete when returned, so a board's calls need no
    // online answer.
    return engine::Task<ILeaderboardService*>::FromResult(this);
  }
  engine::Task<std::vector<LeaderboardEntry>> FetchPlayers(int32_t, int32_t, engine::CancellationToken) override {
    return engine::Task<std::vector<LeaderboardEntry>>::FromResult(rows);
  }
  engine::Task<LeaderboardSubmissionResult> SetPlayerScoreAsync(double, std::optional<ScoreMetadata>,
                                                                engine::CancellationToken) override {
    return engine::Task<LeaderboardSubmissionResult>::FromResult({true, 0, ""});
  }
  engine::Task<std::optional<LeaderboardVersions>> GetLeaderboardVersions() override {
    return engine::Task<std::optional<LeaderboardVersions>>::FromResult(LeaderboardVersions{"v1", DateTime()});
  }
  void Dispose() override {}

  std::vector<LeaderboardEntry> rows;
};

TEST_F(LeaderboardTest, AReadWithoutThePlayersRowLeavesABlankRowAndRaisesNothing) {
  // The real service adds a placeholder when the range read fails or no top rows come, which would
  // hide this case. Here the rows hold a rival and nothing for the player.
  auto service = std::make_shared<FixedRowsService>();
  LeaderboardEntry rival;
  rival.PlayerId = "rival";
  rival.Rank = 0;
  service->rows = {rival};
  auto board = std::make_shared<Leaderboard>(service, 1000, 3, 2);
  Recorded<LeaderboardRankChangedEvent> ranks;
  Fetch(*board);
  // After a read there is an entry, though a blank one with an empty id and no current-player
  // flag; a board that has not read, as in the test without a sign-in, has none at all.
  ASSERT_TRUE(board->CurrentPlayerEntry());
  EXPECT_EQ(board->CurrentPlayerEntry()->PlayerId, "");
  EXPECT_FALSE(board->CurrentPlayerEntry()->IsCurrentPlayer);
  EXPECT_EQ(board->LeaderboardEntries().size(), 1u);
  EXPECT_TRUE(ranks.messages.empty());
}

}  // namespace
}  // namespace tovak::game
