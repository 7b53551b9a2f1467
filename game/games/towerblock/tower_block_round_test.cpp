// Rounds of the tower-block game on the manual clock, on the real screen: the first drop by itself after
// Play, collect from the first landed block, the completed tower paid at once, a failed drop with and
// without the second chance, the experience granted once, a play press during a board change's reset,
// the payout rounding and the refusal of a model that cannot be played.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/log_capture.h"
#include "game/games/towerblock/tower_block_test_util.h"

namespace tovak::game {
namespace {

using tower_block_test::TowerBlockApp;
using tower_block_test::TowerModel;
using GameState = TowerBlockMachine::GameState;

// Has to equal the balance TowerBlockApp stores for its default player, since each expected
// balance below is counted from it.
constexpr int64_t kStart = 50000;
// The first entry of the bets in TowerModel, which is the bet a fresh start plays with.
constexpr int64_t kBet = 100;

TEST(TowerBlockPayoutTest, AWinPaysTheSinglePrecisionProductRoundedHalfToEven) {
  struct Case {
    int64_t bet;
    float multiplier;
    int64_t paid;
  };
  // The halves show the rule: 5 x 2.5 = 12.5 goes down to the even 12 and 7 x 1.5 = 10.5 to 10,
  // while 9 x 1.5 = 13.5 goes up to 14. A zero multiplier pays nothing.
  const Case cases[] = {{100, 1.25f, 125}, {5, 2.5f, 12}, {7, 1.5f, 10}, {9, 1.5f, 14}, {3, 1.1f, 3}, {10, 2.17f, 22},
                        {100, 0, 0}, {250, 1.23f, 308}};
  for (const Case& c : cases) EXPECT_EQ(TowerBlockMainMenu::RewardOf(c.bet, c.multiplier), c.paid) << c.bet << " x " << c.multiplier;
}

TEST(TowerBlockRoundTest, TheFirstDropFollowsPlayAndACollectPaysTheTowersMultiplier) {
  engine::testing::LogCapture quiet;
  TowerBlockApp app;
  app.ServeModel(TowerModel({1, 1, 1, 1}));
  app.Start();
  // An ASSERT inside Start returns from Start alone, so each test checks here before it uses the
  // menu and machine pointers, which may still be null.
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ChickenRoadGameControlGroup* panel = app.menu->ControlGroup();
  // Play is called directly and its result asserted; a refused start would otherwise show up later
  // as a confusing timeout.
  ASSERT_TRUE(app.menu->Play(false));
  EXPECT_EQ(app.Balance(), kStart - kBet) << "the bet is spent once at the start";
  ASSERT_TRUE(app.StepUntilState(GameState::BlockDropping, 60)) << "the first drop needs no tap";
  ASSERT_TRUE(app.StepUntilState(GameState::Idle));
  EXPECT_TRUE(panel->collectCanvasGroup->interactable) << "collect from the first landed block";
  app.menu->OnDropButtonClick();
  app.menu->OnCollectButtonClick();  // while dropping: nothing
  EXPECT_EQ(app.machine->CurrentState(), GameState::BlockDropping);
  EXPECT_FALSE(panel->collectCanvasGroup->interactable);
  ASSERT_TRUE(app.StepUntilState(GameState::Idle));
  EXPECT_EQ(app.machine->TowerHeight(), 2);
  app.menu->OnCollectButtonClick();
  EXPECT_EQ(app.machine->CurrentState(), GameState::Won);
  ASSERT_TRUE(app.CollectThroughPopup());
  // Two landed levels on risk 0 pay 2 (the lanes run 1.5, 2, 3, 4), so the bet of 100 returns 200
  // and the balance ends at 50100.
  EXPECT_EQ(app.Balance(), kStart - kBet + 200);
  ASSERT_TRUE(app.Settle());
  EXPECT_EQ(app.machine->TowerHeight(), 0);
  EXPECT_FALSE(panel->collectCanvasGroup->interactable);
}

TEST(TowerBlockRoundTest, ACompletedTowerPaysAtOnceAndTheRoundGrantsItsExperienceOnce) {
  engine::testing::LogCapture quiet;
  TowerBlockApp app;
  // Three levels that land with certainty pay 1.5, 2 and 3, so the third block completes the
  // tower.
  app.ServeModel(TowerModel({1, 1, 1}));
  app.run.server->SetValue("ball_drop_experience", "7");
  app.Start();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_EQ(app.menu->Configs()->BallDropExperience(), 7);
  // Read before the round, because the stored player may already hold experience; the test checks
  // the difference.
  const int32_t experience = app.menu->Account()->Experience();
  ASSERT_TRUE(app.menu->Play(false));
  // The first block drops without a tap, so two taps are enough for three levels: each pass waits
  // for the landed block and then releases the next one.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(app.StepUntilState(GameState::Idle));
    app.menu->OnDropButtonClick();
  }
  ASSERT_TRUE(app.StepUntilState(GameState::Won));
  ASSERT_TRUE(app.CollectThroughPopup()) << "the complete tower opens the reward popup without Collect";
  // The top level pays 3 x 100 = 300, which leaves 50200.
  EXPECT_EQ(app.Balance(), kStart - kBet + 300);
  ASSERT_TRUE(app.Settle());
  EXPECT_EQ(app.menu->Account()->Experience(), experience + 7) << "once per round";
}

TEST(TowerBlockRoundTest, AFailedDropWithoutTheSecondChanceEndsTheRoundUnpaid) {
  engine::testing::LogCapture quiet;
  TowerBlockApp app;
  // The chance of 0 makes the second drop a sure miss, and the finish chance of 0 keeps the
  // second-chance popup out of the round.
  app.ServeModel(TowerModel({1, 0, 1}, 0));
  app.Start();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_TRUE(app.menu->Play(false));
  ASSERT_TRUE(app.StepUntilState(GameState::Idle));
  app.menu->OnDropButtonClick();
  ASSERT_TRUE(app.StepUntilState(GameState::Lost));
  ASSERT_TRUE(app.Settle());
  // The first landed block is worth nothing once a later drop fails: only the bet has moved,
  // giving 49900.
  EXPECT_EQ(app.Balance(), kStart - kBet);
  EXPECT_EQ(app.CurrentMenu(), MenuType::Main);
}

TEST(TowerBlockRoundTest, TheSecondChanceOpensAfterASecondAndItsVideoContinuesAtTheSameHeight) {
  engine::testing::LogCapture quiet;
  TowerBlockApp app;
  // The same sure miss on the second level, now with a finish chance of 1, so the popup must come.
  app.ServeModel(TowerModel({1, 0, 1}, 1));
  app.Start();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_TRUE(app.menu->Play(false));
  ASSERT_TRUE(app.StepUntilState(GameState::Idle));
  app.menu->OnDropButtonClick();
  ASSERT_TRUE(app.StepUntilState(GameState::Lost));
  // Stops short of the one-second delay to prove that the popup is not early; the wait after it
  // allows up to 120 more frames, about two seconds.
  app.run.StepFor(900);
  EXPECT_EQ(app.CurrentMenu(), MenuType::Main);
  ASSERT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::Finish && !MenuManager::Service()->IsNavigating(); }, 120));
  auto* finish = app.Menu<FinishMenu>(MenuType::Finish);
  EXPECT_EQ(finish->DescriptionKey(), "TB.FINISH.DESC_CONTINUE");
  finish->rewardedVideoButton->OnWatchRewardClicked();
  ASSERT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::Main; }, 3000));
  ASSERT_TRUE(app.StepUntilState(GameState::Idle, 60));
  // The missed block adds nothing and the landed one is kept, so the height is still 1. The
  // unchanged balance on the next check shows that continuing takes no second bet.
  EXPECT_EQ(app.machine->TowerHeight(), 1);
  EXPECT_EQ(app.Balance(), kStart - kBet);
}

// A risk change sets the machine up again: a play press during that reset waits for it and then starts
// the round, which the reset's end no longer forces back to ready.
TEST(TowerBlockRoundTest, APlayPressDuringARiskChangesResetStartsTheRoundWhenTheResetIsDone) {
  engine::testing::LogCapture quiet;
  TowerBlockApp app;
  app.ServeModel(TowerModel({1, 1, 1, 1}));
  app.Start();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  Raise(RiskFactorChangedEvent(1));
  // A single frame lets the change be handled while the reset is still running; the assertions
  // below fail if the reset has already ended.
  app.run.Step();
  ASSERT_EQ(app.menu->SelectedRiskIndex(), 1);
  ASSERT_TRUE(app.machine->IsResetting());
  app.menu->OnPlayButtonClick(false);
  EXPECT_EQ(app.machine->CurrentState(), GameState::ReadyToPlay) << "no round starts during the reset";
  ASSERT_TRUE(app.StepUntilState(GameState::Idle, 200));
  EXPECT_EQ(app.Balance(), kStart - kBet);
  EXPECT_EQ(app.machine->TowerHeight(), 1) << "the first drop followed";
  // Risk 1 pays 1.25 on the first level where risk 0 pays 1.5, so this value proves that the round
  // uses the newly selected lane.
  EXPECT_EQ(app.machine->CurrentMultiplier(), 1.25f) << "risk 1's lane";
  // Two further seconds leave time for a late end of the reset to disturb the running round.
  app.run.StepFor(2000);
  EXPECT_EQ(app.machine->CurrentState(), GameState::Idle) << "the round runs on";
  EXPECT_TRUE(app.menu->IsGameRunning());
}

TEST(TowerBlockRoundTest, AnUnplayableRemoteModelIsRefusedNamingKeyAndFieldAndThePackagedOneIsPlayed) {
  engine::testing::LogCapture log;
  TowerBlockApp app;
  nlohmann::json broken = TowerModel({1, 1});
  broken["roads"][0]["chance_items"][1]["lane_by_risk"].erase(1);  // the second level lacks risk 1's lane
  app.ServeModel(broken);
  app.Start();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "tower_block_model: roads[0].chance_items[1].lane_by_risk"));
  EXPECT_TRUE(app.menu->IsMachineReady());
  EXPECT_EQ(app.menu->BoardOptionCount(), 3) << "the packaged towers";
  // The refused model has one tower of two levels, so three towers and ten levels can only come
  // from the packaged model.
  EXPECT_EQ(app.machine->LevelCount(), 10);
}

}  // namespace
}  // namespace tovak::game
