// The Hi-Lo screen in the started app: a round spends its bet once, each won step compounds the
// multiplier, a collect pays the truncated win once; a lost step pays nothing, opens the reclaim popup and
// can no longer be collected; a won last step pays once; skips only in a round and one step at a time;
// an unknown bet type is logged; a model that cannot be played is refused at load.

#include <gtest/gtest.h>

#include <vector>

#include <nlohmann/json.hpp>

#include "engine/testing/log_capture.h"
#include "game/foundation/events/event_bus.h"
#include "game/games/shared/round_record_test_util.h"
#include "game/games/hilo/hilo_app_test_util.h"
#include "game/games/hilo/hilo_cards.h"

namespace tovak::game {
namespace {

using hilo_test::HiloApp;

// One segment, one board of `steps` steps, one risk whose every step is won with `chance`.
nlohmann::json FixedModel(float chance, int steps = 5, int skipType = 0, int skips = 2) {
  return {{"skip_type", skipType},
          {"bets", {100, 3}},
          {"segments",
           {{{"min_play_count", 0},
             {"boards",
              {{{"card_count", steps},
                {"risks", {{{"skip_count", skips}, {"multiplier_factor", 1}, {"probabilities", {{{"min_multiplier", 0}, {"probability", chance}}}}}}}}}}}}}};
}

using Rounds = games_test::RoundRecord;

// The bet button that can win on the card on the table: higher-or-same unless the card is a 13.
int32_t WinnableBet(const HiloMachine* machine) {
  const int32_t rank = HiloCards::CalculateRank(machine->CurrentCard()->Id());
  return static_cast<int32_t>(rank == 13 ? HiloBetType::LowerOrSame : HiloBetType::HigherOrSame);
}

TEST(HiloMenuTest, WonStepsCompoundAndACollectPaysTheTruncatedWinOnce) {
  HiloApp app;
  app.ServeModel(FixedModel(1));
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  Rounds rounds;
  const int64_t start = app.Balance();
  const size_t dealtBefore = app.machine->RemainingCardIds().size();
  EXPECT_EQ(dealtBefore, 51u) << "the first card is dealt before any bet";
  app.menu->MoveNext(static_cast<int32_t>(HiloBetType::HigherOrSame));
  app.Settle();
  EXPECT_EQ(app.machine->RemainingCardIds().size(), 51u) << "no bet outside a round";

  ASSERT_TRUE(app.menu->Play(false));
  EXPECT_FALSE(app.menu->Play(false)) << "a second play during the round";
  float expected = 0;
  for (int step = 0; step < 2; ++step) {
    const int32_t bet = WinnableBet(app.machine);
    const float offered = app.machine->CurrentBetModel().MultiplierOf(static_cast<HiloBetType>(bet));
    app.menu->MoveNext(bet);
    app.menu->MoveNext(bet);  // a second press while the step runs
    ASSERT_TRUE(app.Settle());
    expected = offered;
    EXPECT_FLOAT_EQ(app.machine->LastMultiplier(), expected) << step;
  }
  EXPECT_EQ(app.machine->PreviousMultipliers().size(), 2u) << "each press ran one step";
  EXPECT_EQ(app.machine->RemainingCardIds().size(), 49u);
  const int64_t win = HiloReward(100, expected);
  EXPECT_EQ(app.menu->CurrentReward(), win);
  EXPECT_TRUE(app.menu->ControlGroup()->ClaimEnabled());
  app.menu->OnCollectButtonClicked();
  app.menu->OnCollectButtonClicked();
  ASSERT_TRUE(app.AwaitNextRound());
  EXPECT_EQ(rounds.spent, (std::vector<int64_t>{100}));
  ASSERT_EQ(rounds.finished.size(), 1u);
  EXPECT_EQ(rounds.finished[0].WinAmount, win);
  EXPECT_EQ(app.Balance(), start - 100 + win);
  EXPECT_EQ(app.machine->RemainingCardIds().size(), 51u) << "a fresh deck for the next round";

  // A play pressed while the first card is still dealt starts the round once it lies on the table.
  app.machine->ResetMachine();
  EXPECT_FALSE(app.menu->Play(false));
  ASSERT_TRUE(app.run.StepUntil([&] { return app.menu->InRound(); }, 200));
  EXPECT_EQ(rounds.spent, (std::vector<int64_t>{100, 100}));
}

TEST(HiloMenuTest, ALostStepPaysNothingOffersTheReclaimAndCannotBeCollected) {
  HiloApp app;
  app.ServeModel(FixedModel(0));
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  Rounds rounds;
  const int64_t start = app.Balance();
  ASSERT_TRUE(app.menu->Play(false));
  // A lost higher-or-same needs a lower card; on a 1 none can lose it, so bet lower-or-same there.
  const int32_t rank = HiloCards::CalculateRank(app.machine->CurrentCard()->Id());
  app.menu->MoveNext(static_cast<int32_t>(rank == 1 ? HiloBetType::LowerOrSame : HiloBetType::HigherOrSame));
  ASSERT_TRUE(app.Settle());
  EXPECT_FALSE(app.machine->LastStepWon());
  EXPECT_FALSE(app.menu->ControlGroup()->ClaimEnabled()) << "nothing re-enables the collect after the end";
  app.menu->OnCollectButtonClicked();
  ASSERT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::MineFail; }, 300));
  ASSERT_EQ(rounds.finished.size(), 1u);
  EXPECT_FALSE(app.menu->Play(false)) << "no round between a round's end and the next deal";
  EXPECT_EQ(rounds.spent.size(), 1u);
  ASSERT_TRUE(app.AwaitNextRound());
  ASSERT_EQ(rounds.finished.size(), 1u);
  EXPECT_EQ(rounds.finished[0].WinAmount, 0);
  EXPECT_EQ(app.Balance(), start - 100);
}

TEST(HiloMenuTest, AWonLastStepPaysOnceAndEndsTheRound) {
  HiloApp app;
  app.ServeModel(FixedModel(1, 1));
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  Rounds rounds;
  const int64_t start = app.Balance();
  ASSERT_TRUE(app.menu->Play(false));
  const int32_t bet = WinnableBet(app.machine);
  const float offered = app.machine->CurrentBetModel().MultiplierOf(static_cast<HiloBetType>(bet));
  app.menu->MoveNext(bet);
  ASSERT_TRUE(app.Settle());
  app.menu->OnCollectButtonClicked();  // after the round ended by its last step
  ASSERT_TRUE(app.AwaitNextRound());
  app.run.StepFor(1000);
  ASSERT_EQ(rounds.finished.size(), 1u) << "the end ran once";
  EXPECT_EQ(rounds.finished[0].WinAmount, HiloReward(100, offered));
  EXPECT_EQ(app.Balance(), start - 100 + HiloReward(100, offered));
}

TEST(HiloMenuTest, SkipsComeOnlyInARoundAndKeepTheMultiplier) {
  HiloApp app;
  app.ServeModel(FixedModel(1, 5, 0, 1));
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_FALSE(app.menu->IsSkipOffered()) << "no skip before a round";
  app.menu->OnSkipRewarded();
  ASSERT_TRUE(app.Settle());
  EXPECT_EQ(app.machine->RemainingCardIds().size(), 51u);
  EXPECT_EQ(app.menu->UsedSkipCount(), 0);

  ASSERT_TRUE(app.menu->Play(false));
  EXPECT_TRUE(app.menu->IsSkipOffered());
  EXPECT_TRUE(app.menu->ControlGroup()->SkipButton()->gameObject()->activeSelf());
  app.menu->OnSkipRewarded();
  app.menu->MoveNext(WinnableBet(app.machine));  // refused while the skip runs
  ASSERT_TRUE(app.Settle());
  EXPECT_EQ(app.menu->UsedSkipCount(), 1);
  EXPECT_EQ(app.machine->RemainingCardIds().size(), 50u);
  EXPECT_FLOAT_EQ(app.machine->LastMultiplier(), 0);
  EXPECT_EQ(app.machine->RemainingBetCount(), 5);
  EXPECT_FALSE(app.menu->IsSkipOffered()) << "the risk's one skip is used";

  engine::testing::LogCapture log;
  app.menu->MoveNext(7);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "7 is not a valid bet type."));
}

TEST(HiloMenuTest, AModelThatCannotBePlayedIsRefusedAtLoadAndThePackagedOneIsPlayed) {
  engine::testing::LogCapture log;
  HiloApp app;
  nlohmann::json bad = FixedModel(1);
  bad["segments"][0]["boards"][0]["risks"][0]["multiplier_factor"] = 0;
  app.ServeModel(bad);
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error,
                                    "\"hilo_model\" segments[0].boards[0].risks[0].multiplier_factor: must be a finite number above 0"));
  ASSERT_NE(app.menu->MachineModel(), nullptr);
  EXPECT_EQ(app.menu->MachineModel()->Segments.size(), 3u) << "the packaged model";
}

}  // namespace
}  // namespace tovak::game
