// Rounds of the road-crossing game on the manual clock, on the real screen: the lanes crossed one by one,
// the end of the road, a collect, a death through the kill car's contact, a death whose contact the
// physics missed, the four second chances, the golden hay bought by its own button, and the payout rule.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/log_capture.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/text/format.h"
#include "game/games/chickenroad/chicken_road_test_util.h"

namespace tovak::game {
namespace {

using chicken_road_test::ChickenRoadApp;
using chicken_road_test::RoadModel;
using GameState = ChickenRoadMachine::GameState;

// Balances below are written as kStart - kBet + win: a round won at multiplier 2 ends at 50000 -
// 100 + 200 = 50100, a lost one at 49900.
constexpr int64_t kStart = 50000;
constexpr int64_t kBet = 100;

// Pins both the float arithmetic and the truncation, since either one changes the amount credited
// to the player.
TEST(ChickenRoadPayoutTest, AWinPaysTheSinglePrecisionProductTruncated) {
  struct Case {
    int64_t bet;
    float multiplier;
    int64_t paid;
  };
  // 10 x 2.17 is 21.7 and pays 21; 250 x 1.23 is 307.5 and pays 307, not 308. For 1000 x 2170.66f
  // the float product rounds to 2170660, while the same product in double is about 2170659.91 and
  // would truncate to 2170659.
  const Case cases[] = {{100, 1.75f, 175}, {100, 1.5f, 150}, {3, 1.1f, 3}, {10, 2.17f, 21}, {1000, 2170.66f, 2170660},
                        {7, 0.99f, 6}, {100, 0, 0}, {250, 1.23f, 307}};
  for (const Case& c : cases) EXPECT_EQ(ChickenRoadMainMenu::RewardOf(c.bet, c.multiplier), c.paid) << c.bet << " x " << c.multiplier;
}

TEST(ChickenRoadRoundTest, TheLastLaneMovesOnByItselfAndTheWinIsPaidThroughTheCollectPopup) {
  engine::testing::LogCapture quiet;
  ChickenRoadApp app;
  // One survival chance per lane: 1 can't die, 0 can't survive, so the draws are certain and the
  // test needs no seed. Lane k of this model pays k + 1 times the bet.
  app.ServeModel(RoadModel({1, 1, 1}));
  app.Start();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_EQ(app.machine->TotalLaneCount(), 3);
  // Plates count down the distance left: with three lanes the first shows 3m and the last 1m.
  EXPECT_EQ(app.machine->ActiveLanes()[0]->laneNumber->text, "3m");
  EXPECT_EQ(app.machine->ActiveLanes()[2]->laneNumber->text, "1m");
  EXPECT_EQ(app.machine->CurrentMultiplier(), 1.0f);
  std::vector<float> completed;
  // The sign carries the outcome: a win is stored as +m and a loss as -m, so one vector checks the
  // result, the multiplier and the number of reports.
  engine::Subscription report = app.machine->OnGameCompleted.Subscribe([&](bool win, float m) { completed.push_back(win ? m : -m); });

  // Play already makes the jump onto lane 0, so two button clicks are enough to reach the last of
  // the three lanes.
  ASSERT_TRUE(app.menu->Play(false));
  ASSERT_TRUE(app.StepUntilState(GameState::Idle));
  EXPECT_EQ(app.machine->CurrentLaneIndex(), 0);
  app.menu->OnMoveButtonClick();
  ASSERT_TRUE(app.StepUntilState(GameState::Idle));
  app.menu->OnMoveButtonClick();
  ASSERT_TRUE(app.StepUntilState(GameState::RoadEnd, 200)) << "the finish move follows the last lane by itself";
  // At the road's end the index equals the lane count, one past the last valid lane; the
  // multiplier must therefore still come from lane 2.
  EXPECT_EQ(app.machine->CurrentLaneIndex(), 3);
  EXPECT_EQ(app.machine->CurrentMultiplier(), 3.0f) << "never read beyond the last lane";
  // Stops 100 ms short of the 2 s delay, so an early report would show up in the check below.
  app.run.StepFor(1900);
  EXPECT_TRUE(completed.empty()) << "reported 2 s after the end";
  ASSERT_TRUE(app.CollectThroughPopup());
  EXPECT_EQ(completed, std::vector<float>{3.0f});
  EXPECT_EQ(app.Balance(), kStart - kBet + 300);
  EXPECT_TRUE(app.Settle());
}

TEST(ChickenRoadRoundTest, ACollectPaysTheCurrentLaneAndOnlyWhileTheCharacterStandsStill) {
  engine::testing::LogCapture quiet;
  ChickenRoadApp app;
  app.ServeModel(RoadModel({1, 1, 1, 1}));
  app.Start();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_TRUE(app.menu->Play(false));
  app.menu->OnCollectButtonClick();  // while jumping: nothing
  EXPECT_EQ(app.machine->CurrentState(), GameState::Moving);
  ASSERT_TRUE(app.StepUntilState(GameState::Idle));
  app.menu->OnMoveButtonClick();
  ASSERT_TRUE(app.StepUntilState(GameState::Idle));
  app.menu->OnCollectButtonClick();
  EXPECT_EQ(app.machine->CurrentState(), GameState::RoadEnd);
  // The first collect has already left Idle, so this one must be ignored; the balance below would
  // reveal a double payout.
  app.menu->OnCollectButtonClick();  // a second collect pays nothing more
  ASSERT_TRUE(app.CollectThroughPopup());
  // Lanes 0 and 1 were crossed, so the multiplier is 2 and the win 200.
  EXPECT_EQ(app.Balance(), kStart - kBet + 200);
  EXPECT_TRUE(app.Settle());
}

TEST(ChickenRoadRoundTest, ATapOnALaneTwoAheadDoesNothing) {
  engine::testing::LogCapture quiet;
  ChickenRoadApp app;
  app.ServeModel(RoadModel({1, 1, 1}));
  app.Start();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_TRUE(app.menu->Play(false));
  ASSERT_TRUE(app.StepUntilState(GameState::Idle));
  // The character stands on lane 0, which makes lane 1 the only valid target and lane 2 one too
  // far.
  app.machine->ActiveLanes()[2]->RequestMove();
  EXPECT_EQ(app.machine->CurrentState(), GameState::Idle);
  app.machine->ActiveLanes()[1]->RequestMove();
  EXPECT_EQ(app.machine->CurrentState(), GameState::Moving);
  // No time has passed since the request: the index moves to the target lane when the jump starts,
  // not when it lands. While Moving it names a lane not yet crossed.
  EXPECT_EQ(app.machine->CurrentLaneIndex(), 1);
}

// A drawn death sends the car at 2,500 units/s; the character's trigger meets it and the round is lost.
TEST(ChickenRoadRoundTest, ADrawnDeathEndsThroughTheKillCarsContact) {
  engine::testing::LogCapture log;
  ChickenRoadApp app;
  // Lane 0 has no chance of survival, so the jump made by Play itself is the deadly one.
  app.ServeModel(RoadModel({0, 1}));
  app.Start();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  int contacts = 0;
  engine::Subscription died = EventBus::Instance().Get<ChickenDiedEvent>().Subscribe([&](const ChickenDiedEvent&) { ++contacts; });
  ASSERT_TRUE(app.menu->Play(false));
  EXPECT_TRUE(app.machine->IsDeathPending()) << "drawn before anything moved";
  EXPECT_TRUE(app.machine->ActiveLanes()[0]->IsKillRunning());
  ASSERT_TRUE(app.StepUntilState(GameState::ChickenDied, 120));
  // At least one, not exactly one: the test leaves room for repeated contacts during the same
  // death.
  EXPECT_GE(contacts, 1);
  // Without this check the fallback could end the round and the test would still pass with the
  // contact broken.
  EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, ChickenRoadMachine::kMissedContactWarning));
  EXPECT_EQ(app.machine->ActiveCharacter()->State(), ChickenRoadCharacter::CharacterState::Lose);
  ASSERT_TRUE(app.Settle()) << "no popup at chance 0: the round ends as lost a second later";
  EXPECT_EQ(app.Balance(), kStart - kBet);
}

// A long frame moves the kill car past the character between two physics steps: the contact never
// comes, and the round still ends as the draw decided instead of staying in Moving with the bet spent.
TEST(ChickenRoadRoundTest, ADeathWhoseContactWasMissedEndsByTheFallback) {
  engine::testing::LogCapture log;
  ChickenRoadApp app;
  app.ServeModel(RoadModel({0, 1}));
  app.Start();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  int contacts = 0;
  engine::Subscription died = EventBus::Instance().Get<ChickenDiedEvent>().Subscribe([&](const ChickenDiedEvent&) { ++contacts; });
  // At 2,500 units/s a 450 ms frame carries the car 1,125 units at once, enough to jump over the
  // character's trigger.
  app.run.world->SetFrameMs(450);
  ASSERT_TRUE(app.menu->Play(false));
  ASSERT_TRUE(app.StepUntilState(GameState::ChickenDied, 30));
  EXPECT_EQ(contacts, 0) << "the hitch was meant to skip the contact";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, ChickenRoadMachine::kMissedContactWarning));
  // Back to 60 frames per second, so the rest of the round settles under normal timing.
  app.run.world->SetFrameMs(1000.0 / 60);
  ASSERT_TRUE(app.Settle());
  EXPECT_EQ(app.Balance(), kStart - kBet);
}

// Deaths on lane 1 with the second-chance popup at chance 1, taken with a completed video.
struct RetryCase {
  // The number written to the model's retry_strategy; it must agree with RetryStrategy and with
  // the name beside it.
  int strategy;
  const char* name;
};

class ChickenRoadRetryTest : public ::testing::TestWithParam<RetryCase> {};

TEST_P(ChickenRoadRetryTest, TheSecondChanceFollowsTheConfiguredStrategy) {
  engine::testing::LogCapture quiet;
  const RetryCase c = GetParam();
  ChickenRoadApp app;
  // Lane 0 is certain to be crossed and lane 1 certain to kill, so each strategy starts from the
  // same death with one lane gained.
  app.ServeModel(RoadModel({1, 0, 1, 1}, c.strategy, 1));
  app.Start();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_TRUE(app.menu->Play(false));
  ASSERT_TRUE(app.StepUntilState(GameState::Idle));
  app.menu->OnMoveButtonClick();
  ASSERT_TRUE(app.StepUntilState(GameState::ChickenDied, 120));
  ASSERT_EQ(app.machine->CurrentLaneIndex(), 1);

  // The popup's chance is 1 here as well, so its absence is due to the strategy alone.
  if (c.strategy == 0) {
    ASSERT_TRUE(app.Settle()) << "no second chance: the round is lost when the popup would show";
    EXPECT_EQ(app.run.FirstChangeTo(MenuType::Finish), -1);
    EXPECT_EQ(app.Balance(), kStart - kBet);
    return;
  }
  // The popup has to be the current menu and the navigation finished before it is fetched and
  // answered.
  ASSERT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::Finish && !MenuManager::Service()->IsNavigating(); }, 200));
  auto* popup = app.Menu<FinishMenu>(MenuType::Finish);
  ASSERT_NE(popup, nullptr);
  // Both respawning strategies share one text; only paying the lane has its own.
  const std::string expectedKey = c.strategy == 1 ? "CR.FINISH.DESC_COLLECT" : "CR.FINISH.DESC_RESPAWN";
  EXPECT_EQ(popup->DescriptionKey(), expectedKey);
  ASSERT_EQ(popup->DescriptionArgs().size(), 1u);
  // The offer is computed from the deadly lane, index 1: 100 x 2 = 200, although that lane was not
  // crossed.
  EXPECT_EQ(Format("{0}", popup->DescriptionArgs()), "200") << "what a win on the lane would pay";
  // Calls the popup's completion handler directly, standing in for a video watched to the end.
  popup->OnRewardedCompleted(RewardedVideoShowCompleteArgs(StatusCode::Success, "finish_rewarded"));

  switch (c.strategy) {
    case 1:  // CollectReward: won at the lane where it died
      ASSERT_TRUE(app.CollectThroughPopup());
      EXPECT_EQ(app.Balance(), kStart - kBet + 200);
      break;
    case 2:  // RespawnNextState: revived where it died, that lane crossed
      ASSERT_TRUE(app.StepUntilState(GameState::Idle, 60));
      // The index stays on the deadly lane, which now counts as gained, so the next move goes to
      // lane 2 and the collect pays 3 x 100.
      EXPECT_EQ(app.machine->CurrentLaneIndex(), 1);
      EXPECT_TRUE(app.machine->ActiveLanes()[1]->IsGained());
      EXPECT_FALSE(app.machine->ActiveLanes()[2]->IsGained());
      app.run.StepFor(300);
      app.menu->OnMoveButtonClick();
      ASSERT_TRUE(app.StepUntilState(GameState::Idle, 120));
      EXPECT_EQ(app.machine->CurrentLaneIndex(), 2);
      app.menu->OnCollectButtonClick();
      ASSERT_TRUE(app.CollectThroughPopup());
      EXPECT_EQ(app.Balance(), kStart - kBet + 300);
      break;
    case 3:  // RespawnSameState: one lane back, the deadly lane to cross again
      ASSERT_TRUE(app.StepUntilState(GameState::Idle, 60));
      // The step back also takes away the progress on lane 1: it is not gained, and the next move
      // targets it again.
      EXPECT_EQ(app.machine->CurrentLaneIndex(), 0);
      EXPECT_FALSE(app.machine->ActiveLanes()[1]->IsGained());
      app.run.StepFor(300);
      app.menu->OnMoveButtonClick();
      ASSERT_TRUE(app.StepUntilState(GameState::ChickenDied, 120)) << "lane 1 is drawn again";
      // This case ends in a fresh death, where a respawn is not out of place, so it must not reach
      // the check after the switch.
      return;
  }
  // Reached by strategies 1 and 2 after their win was collected; the machine is no longer in a
  // death and must throw.
  EXPECT_THROW(app.machine->Respawn(), std::logic_error) << "no second chance outside a death";
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Strategies, ChickenRoadRetryTest,
                         ::testing::Values(RetryCase{0, "RestartFromBeginning"}, RetryCase{1, "CollectReward"},
                                           RetryCase{2, "RespawnNextState"}, RetryCase{3, "RespawnSameState"}),
                         [](const ::testing::TestParamInfo<RetryCase>& p) { return std::string(p.param.name); });

// The golden hay is bought only by a successful video its own button asked for; a bought hay protects
// the lane from its drawn death.
TEST(ChickenRoadRoundTest, TheGoldenHayAnswersOnlyItsOwnButtonAndProtectsTheLane) {
  engine::testing::LogCapture quiet;
  ChickenRoadApp app;
  // Lane 1 is certain to draw a death, so crossing it can only be the hay's doing. The third
  // argument, 0, keeps the second-chance popup out of the way.
  app.ServeModel(RoadModel({1, 0, 1}, 2, 0, 1));
  app.Start();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_TRUE(app.menu->Play(false));
  ASSERT_TRUE(app.StepUntilState(GameState::Idle));
  Lane* next = app.machine->ActiveLanes()[1];
  ASSERT_TRUE(next->IsGoldenHayReady());
  // Anyone's video of the place, and the button's own failed one, buy nothing.
  Raise(RewardedVideoCompleteEvent(RewardedVideoShowCompleteArgs(StatusCode::Success, "chicken_road_golden_hay")));
  // VideoCompleted is the button's own signal, unlike the event raised on the bus above; here the
  // failed status alone must stop the purchase.
  next->goldenHayButton->VideoCompleted.Invoke(RewardedVideoShowCompleteArgs(StatusCode::UnknownError, "chicken_road_golden_hay"));
  EXPECT_TRUE(next->IsGoldenHayReady());
  next->goldenHayButton->VideoCompleted.Invoke(RewardedVideoShowCompleteArgs(StatusCode::Success, "chicken_road_golden_hay"));
  EXPECT_EQ(next->CurrentGoldenHayState(), Lane::GoldenHayState::Active);

  app.menu->OnMoveButtonClick();
  // The draw is made as the move starts, so the hay has to be Active before the click; bought
  // later, it could not hold back this car.
  EXPECT_FALSE(app.machine->IsDeathPending()) << "drawn, but the protected lane sends no car";
  ASSERT_TRUE(app.StepUntilState(GameState::Idle, 120)) << "the jump completes on a protected lane";
  EXPECT_EQ(app.machine->CurrentLaneIndex(), 1);
  EXPECT_TRUE(next->IsGained());
}

TEST(ChickenRoadRoundTest, PellwynCarsWaitAtTheirStartAndADeathBreaksTheBarrier) {
  engine::testing::LogCapture quiet;
  ChickenRoadApp app(TovakApp::Pellwyn);
  app.ServeModel(RoadModel({1, 0, 1}, 0, 0, 1));
  app.Start();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  auto* lane1 = dynamic_cast<PellwynLane*>(app.machine->ActiveLanes()[1]);
  ASSERT_NE(lane1, nullptr) << "Pellwyn's road is made of its own lanes";
  // Taken before any time passes, so the comparison a second later shows whether the car has
  // moved.
  const engine::Vector2 start = lane1->car->carStart->anchoredPosition();
  app.run.StepFor(1000);
  EXPECT_EQ(lane1->car->RectTransform()->anchoredPosition(), start) << "no car loop";
  ASSERT_TRUE(app.menu->Play(false));
  ASSERT_TRUE(app.StepUntilState(GameState::Idle));
  app.menu->OnMoveButtonClick();
  // The death is already drawn at this point, yet the barrier must stay whole until the car does
  // its damage.
  EXPECT_EQ(lane1->CurrentBarrierState(), PellwynLane::BarrierState::Regular);
  ASSERT_TRUE(app.StepUntilState(GameState::ChickenDied, 120));
  // Breaking the barrier takes some time after the death state is entered, hence the extra half
  // second.
  app.run.StepFor(500);
  EXPECT_EQ(lane1->CurrentBarrierState(), PellwynLane::BarrierState::Broken);
  ASSERT_TRUE(app.Settle());
  // Settle has to run first: the lane returns to its starting look only once the lost round is
  // over.
  EXPECT_EQ(lane1->CurrentBarrierState(), PellwynLane::BarrierState::Regular) << "set up again";
}

TEST(ChickenRoadRoundTest, PellwynsBoughtHayProtectsItsLaneForThatRoundOnly) {
  engine::testing::LogCapture quiet;
  ChickenRoadApp app(TovakApp::Pellwyn);
  app.ServeModel(RoadModel({1, 0, 1}, 0, 0, 1));
  app.Start();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_TRUE(app.menu->Play(false));
  ASSERT_TRUE(app.StepUntilState(GameState::Idle));
  Lane* lane1 = app.machine->ActiveLanes()[1];
  ASSERT_TRUE(lane1->IsGoldenHayReady());
  lane1->goldenHayButton->VideoCompleted.Invoke(RewardedVideoShowCompleteArgs(StatusCode::Success, "chicken_road_golden_hay"));
  app.menu->OnMoveButtonClick();
  ASSERT_TRUE(app.StepUntilState(GameState::Idle, 120));
  // Lane 1 survives only through the hay, and strategy 0 gives no second chance that could bring
  // the character here instead.
  EXPECT_EQ(app.machine->CurrentLaneIndex(), 1);
  app.menu->OnCollectButtonClick();
  ASSERT_TRUE(app.CollectThroughPopup());
  ASSERT_TRUE(app.Settle());
  // The hay is spent with the round: after the collect and the reset the same lane object must be
  // unprotected again, or one video would cover later rounds too.
  EXPECT_EQ(lane1->CurrentGoldenHayState(), Lane::GoldenHayState::InActive);
}

}  // namespace
}  // namespace tovak::game
