// The penalty shoot-out screen in the started Elmsby app: a tapped goal pays the bet times the target's
// multiplier at once, a save pays nothing, the play button shoots at a target in play, the board options
// show their target counts, and the goal's rounding.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "game/games/penaltyshoot/penalty_test_app.h"
#include "game/shell/menus/menu_manager.h"

namespace tovak::game {
namespace {

TEST(PenaltyRewardTest, AGoalPaysTheBetTimesTheMultiplierTruncatedInSinglePrecision) {
  struct Case {
    int64_t bet;
    float multiplier;
    bool goal;
    int64_t paid;
  };
  const Case cases[] = {
      {15, 1.5f, true, 22},     // 22.5 truncated, not rounded
      {100, 2.5f, true, 250},
      {100, 2.5f, false, 0},    // a save
      {10, 1.1f, true, 11},     // 10 x 1.1f is 11.0000002 in single precision
      {3, 0.33f, true, 0},      // 0.99 truncates to nothing
      {1000, 4.8f, true, 4800},
      {16777217, 1, true, 16777216},  // the bet as a 32-bit float first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bet) + " x " + std::to_string(c.multiplier));
    EXPECT_EQ(PenaltyReward(c.bet, c.multiplier, c.goal), c.paid);
  }
}

class PenaltyMenuTest : public ::testing::Test {
 protected:
  void Start(const nlohmann::json& model) {
    app.ServeModel(model);
    app.Start();
    menu = app.menu;
  }
  int64_t Balance() const { return app.Balance(); }
  void AwaitShot() { app.AwaitShot(); }

  static nlohmann::json Model() {
    return nlohmann::json::parse(R"({"bets": [100, 200], "segments": [{"min_play_count": 0, "boards": [
      {"risks": [{"shoot_points": [{"id": 0, "multiplier": 2.5, "win_probability": 1},
                                   {"id": 1, "multiplier": 1.5, "win_probability": 0}]}]},
      {"risks": [{"shoot_points": [{"id": 3, "multiplier": 2, "win_probability": 1}, {"id": 4, "multiplier": 2, "win_probability": 1},
                                   {"id": 5, "multiplier": 2, "win_probability": 1}]}]}]}]})");
  }

  penalty_test::PenaltyApp app;
  PenaltyShootMenu* menu = nullptr;
};

TEST_F(PenaltyMenuTest, AGoalPaysAtOnceAndASavePaysNothing) {
  Start(Model());
  EXPECT_EQ(menu->BoardOptionDescriptions(), (std::vector<std::string>{"2", "3"}));
  const int64_t start = Balance();
  menu->machine->shootPoints[0]->OnShoot();
  AwaitShot();
  EXPECT_EQ(Balance(), start - 100 + 250);
  EXPECT_EQ(MenuManager::Service()->CurrentMenu(), MenuType::Main);  // no reward popup

  menu->machine->shootPoints[1]->OnShoot();
  AwaitShot();
  EXPECT_EQ(Balance(), start - 100 + 250 - 100);

  // The play button: a random target in play, one of the two.
  menu->OnPlayButtonClick(false);
  AwaitShot();
  const int64_t after = Balance();
  EXPECT_TRUE(after == start + 150 - 100 - 100 + 250 || after == start + 150 - 100 - 100) << after;
}

TEST_F(PenaltyMenuTest, ATapWhileAShotIsUnderWayStartsNoSecondShot) {
  Start(Model());
  const int64_t start = Balance();
  menu->machine->shootPoints[0]->OnShoot();
  app.run.Step();
  EXPECT_FALSE(menu->HandlePlay(menu->machine->shootPoints[0].get(), false));
  AwaitShot();
  EXPECT_EQ(Balance(), start - 100 + 250);
}

}  // namespace
}  // namespace tovak::game
