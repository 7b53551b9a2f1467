#include "game/meta/leaderboard/leaderboard_menu.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "game/account/account_view_model.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/text/number_utils.h"
#include "game/meta/leaderboard/leaderboard_test_util.h"

namespace tovak::game {
namespace {

using sdk::gameservices::LeaderboardsCall;
using sdk::gameservices::LeaderboardScore;

class LeaderboardMenuTest : public leaderboard_test::LeaderboardTest {
 protected:
  // A started app whose player has a name, with the boards set up.
  void StartNamed(const std::string& model = startup_test::OneLeaderboard()) {
    Start(model);
    SetPlayerData(std::string(PlayerDataKeys::IsNameSet), true);
    WaitForBoards();
  }
  void SetReachable(bool reachable) {
    engine::Application::MutableFacts().internetReachability =
        reachable ? engine::NetworkReachability::ReachableViaLocalAreaNetwork : engine::NetworkReachability::NotReachable;
  }
  int ServiceCalls() const {
    int calls = 0;
    for (LeaderboardsCall call : {LeaderboardsCall::Versions, LeaderboardsCall::Scores, LeaderboardsCall::PlayerRange,
                                  LeaderboardsCall::AddScore})
      calls += Boards().CallCount(call);
    return calls;
  }
  LeaderboardListItem* Row(int32_t index) const {
    engine::RectTransform* row = Menu()->entryList->GetItem(index);
    return row ? row->gameObject()->GetComponent<LeaderboardListItem>() : nullptr;
  }
};

TEST_F(LeaderboardMenuTest, WithoutNetworkTheMenuIsOfflineAndFetchesNothingUntilARetryFindsTheNetwork) {
  StartNamed();
  SetReachable(false);
  const int calls = ServiceCalls();
  Open();
  app->run.StepFor(1000);
  EXPECT_EQ(Menu()->State(), States::Offline);
  EXPECT_EQ(ServiceCalls(), calls);

  SetReachable(true);
  Tap("RetryButton");
  ASSERT_TRUE(StepUntilState(States::Ready));
  EXPECT_GT(ServiceCalls(), calls);
}

// A menu opened before the boards are set up (a little after the sign-in) shows them once they are,
// and one whose set-up fails, or has no board, says the board is unavailable instead of loading for good.
TEST_F(LeaderboardMenuTest, BeforeTheBoardsAreSetUpTheMenuWaitsForThemAndAFailedOrBoardlessSetUpIsUnavailable) {
  Start();
  SetPlayerData(std::string(PlayerDataKeys::IsNameSet), true);
  Open();
  EXPECT_EQ(Menu()->State(), States::Loading);
  ASSERT_FALSE(Manager()->IsConfigReady());
  EXPECT_TRUE(StepUntilState(States::Ready, 600)) << "the list follows the set-up";

  for (const std::string model : {R"({"leaderboards":[]})", R"({"leaderboards":[{"board_id":"weekly","top_n":3},{"top_n":3}]})"}) {
    SCOPED_TRACE(model);
    app.reset();
    Start(model);
    SetPlayerData(std::string(PlayerDataKeys::IsNameSet), true);
    Open();
    EXPECT_TRUE(StepUntilState(States::Unavailable, 600));
  }
}

TEST_F(LeaderboardMenuTest, AConfigurationChangeOffersAReloadThatCanBeDeclined) {
  StartNamed();
  Open();
  ASSERT_TRUE(StepUntilState(States::Ready));
  const int fetched = Boards().CallCount(LeaderboardsCall::Scores);
  RemoteConfigManager::OnConfigChanged.Invoke(&RemoteConfigManager::Instance(), EmptyEventArgs{});
  EXPECT_EQ(Menu()->State(), States::Reload);
  Tap("DontReloadButton");
  EXPECT_EQ(Menu()->State(), States::Ready);
  EXPECT_EQ(Boards().CallCount(LeaderboardsCall::Scores), fetched);

  app->run.StepFor(1500);  // past the board's refresh interval
  RemoteConfigManager::OnConfigChanged.Invoke(&RemoteConfigManager::Instance(), EmptyEventArgs{});
  Tap("ReloadButton");
  ASSERT_TRUE(StepUntilState(States::Ready));
  EXPECT_EQ(Boards().CallCount(LeaderboardsCall::Scores), fetched + 1);

  Close();
  RemoteConfigManager::OnConfigChanged.Invoke(&RemoteConfigManager::Instance(), EmptyEventArgs{});
  EXPECT_EQ(Menu()->State(), States::Loading) << "a hidden menu does not listen";
}

TEST_F(LeaderboardMenuTest, TheStoredScoreIsSubmittedBeforeTheFetchOnlyWhenItDiffersFromTheBoardsByMoreThanATenth) {
  StartNamed();
  // The board has never accepted a score (0), nor a country: the board alone would submit the 0.
  SetPlayerData(std::string(PlayerDataKeys::LeaderboardScore), 0);
  Open();
  ASSERT_TRUE(StepUntilState(States::Ready));
  EXPECT_EQ(Boards().CallCount(LeaderboardsCall::AddScore), 0);

  Close();
  SetPlayerData(std::string(PlayerDataKeys::LeaderboardScore), 1);
  Open();
  ASSERT_TRUE(StepUntilState(States::Ready));
  ASSERT_EQ(Boards().Submissions().size(), 1u);
  EXPECT_EQ(Boards().Submissions()[0].score, 1);

  Close();
  Open();
  ASSERT_TRUE(StepUntilState(States::Ready));
  EXPECT_EQ(Boards().Submissions().size(), 1u) << "the board holds the stored score now";
}

TEST_F(LeaderboardMenuTest, RowsShowTheRankMarkerAndNumberTheWholeScoreTheFlagAndWhoseRowItIs) {
  StartNamed();
  const auto row = [](std::string id, int32_t rank, double score, std::string metadata) {
    LeaderboardScore made;
    made.playerId = id;
    made.playerName = id + "#1234";
    made.rank = rank;
    made.score = score;
    made.metadata = std::move(metadata);
    return made;
  };
  Boards().QueueScoresPage({row("Ana", 0, 99999.9, R"({"flag":"GR"})"), row("Bo", 1, 900, ""),
                            row("Cy", 2, 800, R"({"flag":""})"), row("Di", 3, 700, R"({"flag":"zz"})"),
                            row("Ed", 9, 100, R"({"flag":"us"})"), row("Fy", 10, 1e300, "")});
  SetPlayerData(std::string(PlayerDataKeys::LeaderboardScore), 0);
  Open();
  ASSERT_TRUE(StepUntilState(States::Ready));
  // The player has no score on the board: a row of theirs with no rank closes the list.
  ASSERT_EQ(Menu()->CurrentLeaderboard()->LeaderboardEntries().size(), 7u);
  EXPECT_EQ(Menu()->CurrentPlayerIndex(), 6);

  struct Expected {
    std::string name, rank, marker, score, flag;
    bool mine;
  };
  const Expected expected[] = {
      {"Ana", "1", "FirstPlace", "99.999", "flag-gr", false},   // the score truncated, the code lower-cased
      {"Bo", "2", "SecondPlace", "900", "flag-default", false},  // no flag
      {"Cy", "3", "ThirdPlace", "800", "flag-default", false},   // an empty flag
      {"Di", "4", "OtherPlace", "700", "flag-default", false},   // a code without a sprite
      {"Ed", "10", "OtherPlace", "100", "flag-us", false},
      // a score beyond the 64-bit range is held at its limit
      {"Fy", "11", "OtherPlace", NumberUtils::ToAbbreviatedValue(std::numeric_limits<int64_t>::max()), "flag-default", false},
      {"", "-", "OtherPlace", "0", "flag-default", true},
  };
  for (int32_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    LeaderboardListItem* item = Row(i);
    ASSERT_NE(item, nullptr);
    const Expected& e = expected[i];
    if (!e.mine) {
      EXPECT_EQ(item->usernameLabel->text, e.name);
    }
    EXPECT_EQ(item->nonTopRank->text, e.rank);
    EXPECT_EQ(item->scoreLabel->text, e.score);
    std::vector<std::string> shown;
    for (const auto& marker : item->ranks)
      if (marker->activeSelf()) shown.push_back(marker->name());
    EXPECT_EQ(shown, std::vector<std::string>{e.marker});
    EXPECT_EQ(item->flagImage->sprite()->name, e.flag);
    EXPECT_EQ(item->ownerState.State(), e.mine ? LeaderboardListItem::ItemOwner::Me : LeaderboardListItem::ItemOwner::Other);
    EXPECT_EQ(item->scoreLabel->color, item->textColors[e.mine ? 0 : 1]);
    EXPECT_EQ(item->BoundIndex(), e.mine ? i : -1);
  }
  // Both pinned copies show the player's entry.
  for (const auto& pinned : Menu()->stickyItems) EXPECT_TRUE(pinned->Entry().IsCurrentPlayer);
}

TEST_F(LeaderboardMenuTest, TheCountdownRunsToTheNextResetOfABoardThatResetsAndIsEmptyOtherwise) {
  Start();
  Boards().DefineBoard("weekly", {.resetIntervalMs = 86'400'000});
  SetPlayerData(std::string(PlayerDataKeys::IsNameSet), true);
  WaitForBoards();
  Open();
  ASSERT_TRUE(StepUntilState(States::Ready));
  // The start time is 6,400 s before the next whole day on the UTC clock.
  EXPECT_EQ(Menu()->countdownTimer->text, "01:46:40");
  app->run.StepFor(2000);
  EXPECT_EQ(Menu()->countdownTimer->text, "01:46:38");
  Close();
  EXPECT_FALSE(Menu()->CooldownTimer().IsRunning());

  app.reset();
  StartNamed();
  Open();
  ASSERT_TRUE(StepUntilState(States::Ready));
  EXPECT_EQ(Menu()->countdownTimer->text, "");
}

// Views are built by runs that may overlap; the run started last decides what is shown.
TEST_F(LeaderboardMenuTest, ARunStillFetchingNeverOverwritesTheViewOfANewerRunOrOfAHiddenMenu) {
  StartNamed();
  app->run.services->Context().SetAnswerDelayMs(1500);
  Open();
  app->run.StepFor(500);
  ASSERT_EQ(Menu()->State(), States::Loading);
  SetReachable(false);
  SetPlayerData(std::string(PlayerDataKeys::IsNameSet), true);  // a newer run, which finds no network
  EXPECT_EQ(Menu()->State(), States::Offline);
  app->run.StepFor(4000);
  EXPECT_EQ(Menu()->State(), States::Offline);
  EXPECT_EQ(Menu()->CurrentLeaderboard(), nullptr);

  SetReachable(true);
  Tap("RetryButton");
  app->run.StepFor(500);
  ASSERT_EQ(Menu()->State(), States::Loading);
  Close();
  app->run.StepFor(4000);
  EXPECT_EQ(Menu()->State(), States::Loading);
  EXPECT_EQ(Menu()->CurrentLeaderboard(), nullptr);
}

}  // namespace
}  // namespace tovak::game
