// The balloon crash: the machine's inflation and set-up, and the round in the started app: the collect paid
// once, the pop finishing an uncollected round, and a round the screen's hiding finishes.

#include <gtest/gtest.h>

#include "engine/prefs/memory_store.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/world.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "engine/ui/rect_transform.h"
#include "game/games/crash/balloon_crash_machine.h"
#include "game/games/crash/crash_test_util.h"

namespace tovak::game {
namespace {

using crash_test::BalloonApp;
using crash_test::Finishes;
using crash_test::StraightModel;

// The stored balance of every round below. The balance checks are written as differences from it:
// one press spends 100, so a lost round ends at 49900.
constexpr int64_t kStart = 50000;

// Height and width have separate curves. At half inflation the height scale is 1.03, while the
// width has gained only 0.15625 of its 0.23 and stands near 0.856.
TEST(BalloonInflateImageTest, HeightGrowsAheadOfWidthAndTheBottomStays) {
  engine::testing::World world;
  engine::GameObject* object = world.Create("Balloon");
  auto* rect = object->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta({100, 200});
  auto* image = object->AddComponent<BalloonInflateImage>();
  image->targetRect = rect;
  const engine::Vector3 half = image->ScaleFor(0.5f);
  EXPECT_NEAR(half.x, 0.82f + 0.23f * 0.15625f, 1e-5);
  EXPECT_NEAR(half.y, 1.03f, 1e-5);
  EXPECT_NEAR(half.z, 1, 1e-5);
  image->ResetVisuals();
  // The scaled height extends equally above and below the anchored position. At scale 1.16 the
  // half height is 116, so the rect must move up as it grows for this edge to stay put.
  const float bottom = rect->anchoredPosition().y - 200 * 0.5f * rect->localScale().y;
  image->SetInflation(2);  // clamped to 1
  EXPECT_EQ(image->inflateAmount, 1);
  EXPECT_NEAR(rect->localScale().y, 1.16f, 1e-5);
  EXPECT_NEAR(rect->anchoredPosition().y - 200 * 0.5f * rect->localScale().y, bottom, 1e-3);
}

TEST(BalloonCrashMachineTest, InflationIsFastFirstThenSlowAndClampsItsBoard) {
  engine::testing::World world;
  // The store and the cache are process-wide. A fresh store with an empty cache keeps values of
  // other tests out, and the last two lines undo both for the next test.
  engine::Prefs::SetStore(std::make_shared<engine::MemoryStore>());
  PrefsUtils::ClearCacheForTests();
  auto* machine = world.Create("Machine")->AddComponent<BalloonCrashMachine>();
  FlightModel model;
  FlightBoardModel board;
  board.FlightDataRows = std::vector<FlightData>{{1, 2, 1}};
  board.MaxMultiplier = 10;
  board.MaxFlightDurationMs = 13000;
  board.EaseArray = std::vector<float>{1};
  FlightBoardModel shortBoard = board;
  shortBoard.MaxFlightDurationMs = 2000;
  // Risk 0 has one board and risk 1 has two, so the indices 5 and 9 passed to Setup below both lie
  // past the end and come down to 1 and 1, as the key shows.
  model.ModelsByRisk = std::vector<FlightRiskModel>{{std::vector<FlightBoardModel>{board}}, {std::vector<FlightBoardModel>{board, shortBoard}}};
  auto shared = std::make_shared<const FlightModel>(model);
  machine->StartFlight();  // before Setup: nothing
  EXPECT_FALSE(machine->IsFlying());
  machine->Setup(shared, 5, 9);
  ASSERT_TRUE(machine->IsReadyToUse());
  EXPECT_EQ(machine->Distribution()->SamplePrefKey(), "bc_r1_b1");
  EXPECT_NEAR(machine->GetInflationProgress(1), 0.5f, 1e-5);  // a 2 s flight: elapsed / 2
  machine->Setup(shared, 0, 0);
  // On the 13 s board the first 3 s bring 0.2 and the other 10 s the remaining 0.8. At 8 s that is
  // 0.2 + 0.8 * 5 / 10 = 0.6, and a time past the end stays at 1.
  EXPECT_NEAR(machine->GetInflationProgress(1.5f), 0.1f, 1e-5);
  EXPECT_NEAR(machine->GetInflationProgress(3), 0.2f, 1e-5);
  EXPECT_NEAR(machine->GetInflationProgress(8), 0.6f, 1e-5);
  EXPECT_NEAR(machine->GetInflationProgress(20), 1, 1e-5);
  machine->Collect();  // idle: nothing
  EXPECT_EQ(machine->CurrentState(), BalloonCrashMachine::State::Idle);
  PrefsUtils::ClearCacheForTests();
  engine::Prefs::SetStore(nullptr);
}

TEST(BalloonCrashRoundTest, ACollectPaysOnceAndThePopFinishesNothingMore) {
  BalloonApp app(TovakApp::Fyndel, crash_test::StoredPlayer(kStart));
  app.ServeModel(StraightModel(6));
  app.Start();
  BalloonCrashMainMenu& menu = *app.menu;
  Finishes finishes;
  EXPECT_FALSE(menu.machine->loopedMoveAnimation->IsPlaying());
  ASSERT_TRUE(menu.Play(false));
  EXPECT_EQ(menu.machine->TargetMultiplier(), 6);
  EXPECT_EQ(app.Balance(), kStart - 100);
  EXPECT_TRUE(menu.machine->loopedMoveAnimation->IsPlaying());  // the sky drifts by while it rises
  ASSERT_TRUE(app.run.StepUntil([&] { return menu.machine->CurrentMultiplier() >= 2.3f; }, 100));
  // Read with no step between it and the press, because the reward is computed from the multiplier
  // at the moment of the collect.
  const float m = menu.machine->CurrentMultiplier();
  EXPECT_FALSE(menu.Play(false));  // the collect
  ASSERT_EQ(finishes.seen.size(), 1u);
  // The bet of 100 times the multiplier, cut to a whole number and not rounded: 2.357 would pay
  // 235.
  EXPECT_EQ(menu.CashedOutReward(), static_cast<int64_t>(m * 100.0f));
  EXPECT_EQ(app.Balance(), kStart - 100 + menu.CashedOutReward());
  EXPECT_EQ(menu.ControlGroup()->CurrentButtonVisualState(), BalloonCrashGameControlGroup::ButtonVisualState::Payout);
  EXPECT_TRUE(menu.IsGameRunning());
  EXPECT_FALSE(menu.Play(false));  // a press while collected is this round's: it finishes nothing again
  ASSERT_TRUE(app.run.StepUntil([&] { return !menu.IsGameRunning(); }, 200));
  EXPECT_EQ(finishes.seen.size(), 1u);
  EXPECT_EQ(app.Balance(), kStart - 100 + static_cast<int64_t>(m * 100.0f));
  EXPECT_EQ(menu.ControlGroup()->CurrentButtonVisualState(), BalloonCrashGameControlGroup::ButtonVisualState::Play);
  EXPECT_FALSE(menu.machine->loopedMoveAnimation->IsPlaying());  // stopped at the pop
}

TEST(BalloonCrashRoundTest, AnUncollectedPopFinishesWithTheDrawnMultiplier) {
  BalloonApp app(TovakApp::Fyndel, crash_test::StoredPlayer(kStart));
  app.ServeModel(StraightModel(1.75f));
  app.Start();
  BalloonCrashMainMenu& menu = *app.menu;
  Finishes finishes;
  ASSERT_TRUE(menu.Play(false));
  ASSERT_TRUE(app.run.StepUntil([&] { return !menu.IsGameRunning(); }, 100));
  ASSERT_EQ(finishes.seen.size(), 1u);
  EXPECT_EQ(finishes.seen[0].WinAmount, 0);
  // A lost round still reports the multiplier the balloon popped at, next to a win of 0. A reader
  // of the finish event must take WinAmount, not the multiplier, to tell a win.
  EXPECT_FLOAT_EQ(finishes.seen[0].EarnedMultiplier, 1.75f);
  EXPECT_EQ(app.Balance(), kStart - 100);
}

// The screen hides mid-round: the round is finished there, as lost or as the collect already paid.
TEST(BalloonCrashRoundTest, ARoundThatTheScreensHidingInterruptsIsFinished) {
  for (const bool collect : {false, true}) {
    SCOPED_TRACE(collect ? "collected" : "not collected");
    BalloonApp app(TovakApp::Fyndel, crash_test::StoredPlayer(kStart));
    app.ServeModel(StraightModel(8));
    app.Start();
    BalloonCrashMainMenu& menu = *app.menu;
    Finishes finishes;
    ASSERT_TRUE(menu.Play(false));
    // A few steps only, so that the balloon is well short of its multiplier of 8 and the screen
    // hides in mid-flight.
    for (int i = 0; i < 10; ++i) app.run.Step();
    if (collect) menu.Play(false);
    // Taken after the possible collect, so it already holds the payout. Hiding must neither pay it
    // again nor give the bet back.
    const int64_t shown = app.Balance();
    MenuManager::Navigate(MenuType::Loading);  // a root menu: the game screen hides
    ASSERT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::Loading; }, 50));
    EXPECT_FALSE(menu.IsGameRunning());
    EXPECT_EQ(menu.machine->CurrentState(), BalloonCrashMachine::State::Idle);
    ASSERT_EQ(finishes.seen.size(), 1u);
    EXPECT_EQ(finishes.seen[0].WinAmount > 0, collect);
    app.run.StepFor(10000);  // no pop is reported later
    EXPECT_EQ(finishes.seen.size(), 1u);
    EXPECT_EQ(app.Balance(), shown);
  }
}

}  // namespace
}  // namespace tovak::game
