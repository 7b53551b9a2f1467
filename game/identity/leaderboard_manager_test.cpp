/*
 * Checks which boards survive the set-up and that calls reach exactly those. Each test chooses
 * whether to sign in, serves a model text through Configure, runs the manager's set-up and then
 * counts the calls that arrived at the in-memory game services. The order matters: without a
 * sign-in before the set-up, no board becomes available.
 */
#include "game/identity/leaderboard_manager.h"

#include <gtest/gtest.h>

#include "game/identity/identity_test_util.h"

namespace tovak::game {
namespace {

namespace gs = sdk::gameservices;

class LeaderboardManagerTest : public identity_test::IdentityTest {
 protected:
  // Serves the given "leaderboard_model" text (none: the key is absent) and starts the configuration.
  void Configure(std::optional<std::string> model) {
    nlohmann::json defaults = nlohmann::json::object();
    // The model is stored as a JSON string holding JSON text, not as a nested object.
    if (model) defaults["leaderboard_model"] = *model;
    // With the server failing, the model has to come from the defaults given here.
    server->SetFailing(true);
    RemoteConfigSettings::Instance() = Settings(defaults.dump());
    auto synced = RemoteConfigManager::InitializeAsync();
    Finish(synced);
  }
  // InitializeAsync's failure message; "" when it succeeded.
  std::string Initialize() {
    // The task is kept in a local so that it outlives the run that drives it to its end.
    auto init = manager.InitializeAsync();
    try {
      world.Run(init);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }
  int Calls(gs::LeaderboardsCall call) { return services->Leaderboards().CallCount(call); }

  static constexpr const char* kTwoBoards =
      R"({"leaderboards":[{"board_id":"weekly","top_n":3,"range_n":2,"update_interval_ms":1000},
                          {"board_id":"monthly","top_n":5,"range_n":1,"update_interval_ms":1000}]})";

  LeaderboardManager manager;
};

TEST_F(LeaderboardManagerTest, EveryConfiguredBoardIsKeptAndServedTogether) {
  SignInOnline();
  Configure(kTwoBoards);
  EXPECT_EQ(Initialize(), "");
  EXPECT_TRUE(manager.IsReadyToUseAPI());
  ASSERT_EQ(manager.Boards().size(), 2u);

  // The set-up has already done each board's version check, so this submission finds no new season
  // and sends 250 rather than 0.
  auto submit = manager.SetPlayerScoreAsync(250);
  world.Run(submit);
  ASSERT_EQ(services->Leaderboards().Submissions().size(), 2u);
  EXPECT_EQ(services->Leaderboards().Submissions()[0].boardId, "weekly");
  EXPECT_EQ(services->Leaderboards().Submissions()[1].boardId, "monthly");
  auto fetch = manager.Fetch();
  world.Run(fetch);
  // The count covers both boards: one score read each.
  EXPECT_EQ(Calls(gs::LeaderboardsCall::Scores), 2);
  EXPECT_EQ(manager.Boards()[1]->CurrentPlayerEntry()->Score, 250);
}

TEST_F(LeaderboardManagerTest, BoardsThatCannotBeReadAreDropped) {
  // The services never become initialised for these boards, so both are dropped while the
  // configuration itself still counts as ready.
  Configure(kTwoBoards);  // nobody signed in
  EXPECT_EQ(Initialize(), "");
  EXPECT_TRUE(manager.IsConfigReady());
  EXPECT_FALSE(manager.Available());
  auto fetch = manager.Fetch();
  world.Run(fetch);
  EXPECT_EQ(Calls(gs::LeaderboardsCall::Scores), 0);
}

// One model text with its expected outcome; ready means that the set-up finished, not that the
// manager can be used.
struct ConfigurationCase {
  std::optional<std::string> model;
  size_t boardsKept;
  bool ready;
};

class LeaderboardConfigurationTest : public LeaderboardManagerTest,
                                     public ::testing::WithParamInterface<ConfigurationCase> {};

TEST_P(LeaderboardConfigurationTest, AnUnusableConfigurationLeavesTheManagerNotReady) {
  const ConfigurationCase& c = GetParam();
  SignInOnline();
  Configure(c.model);
  EXPECT_EQ(Initialize().empty(), c.ready);
  EXPECT_EQ(manager.Boards().size(), c.boardsKept);
  EXPECT_EQ(manager.IsConfigReady(), c.ready);
  // False for every case: an empty list finishes the set-up but has no boards, and the others fail
  // before is_config_ready_ is set, even with one board kept.
  EXPECT_FALSE(manager.IsReadyToUseAPI());
  auto submit = manager.SetPlayerScoreAsync(5);
  world.Run(submit);
  EXPECT_EQ(Calls(gs::LeaderboardsCall::AddScore), 0);
}

// In the last two models the weekly board is kept before the second entry, one without a board id
// and one null, makes the set-up fail. The earlier ones are an empty list, an absent key and a
// model without a list.
INSTANTIATE_TEST_SUITE_P(Models, LeaderboardConfigurationTest,
                         ::testing::Values(ConfigurationCase{R"({"leaderboards":[]})", 0, true},
                                           ConfigurationCase{std::nullopt, 0, false},
                                           ConfigurationCase{R"({"other":1})", 0, false},
                                           ConfigurationCase{R"({"leaderboards":[{"board_id":"weekly","top_n":3},{"top_n":3}]})", 1, false},
                                           ConfigurationCase{R"({"leaderboards":[{"board_id":"weekly","top_n":3},null]})", 1, false}));

}  // namespace
}  // namespace tovak::game
