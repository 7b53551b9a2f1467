// The Limbo screen in the started app: a round spends its bet once, counts up to the roll drawn first, pays
// bet x target (not the roll) when the roll reaches the target, and a second press while it rolls is
// refused; the target pager and the board labels; a model that cannot be played is refused at load.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/testing/log_capture.h"
#include "game/foundation/events/event_bus.h"
#include "game/games/shared/round_record_test_util.h"
#include "game/games/limbo/limbo_app_test_util.h"
#include "game/games/limbo/limbo_menu_layout.h"

namespace tovak::game {
namespace {

using limbo_test::LimboApp;

// One segment, one risk, boards of targets 10 and 2.5, every roll exactly `roll`.
nlohmann::json FixedModel(float roll) {
  // A single row whose bounds are equal leaves the draw no choice, so the outcome of each test
  // round is known.
  nlohmann::json rows = nlohmann::json::array({{{"min_multiplier", roll}, {"max_multiplier", roll}, {"win_probability", 1}}});
  // The ranges meet at 2 and 5, so both values are produced twice and must be merged. They end at
  // 8, below the 10x board's target, which makes that board continue past the last range.
  nlohmann::json ranges = nlohmann::json::parse(R"([{"min": 1.1, "max": 2, "step": 0.1}, {"min": 2, "max": 5, "step": 0.5},
                                                    {"min": 5, "max": 8, "step": 1}])");
  return {{"bet_amounts", {100, 3}},
          {"distribution_sample_count", 50},
          {"multiplier_speed", 1},
          {"segments",
           {{{"min_play_count", 0},
             {"models_by_risk",
              {{{"boards",
                 {{{"target_multiplier", 10}, {"range_steps", ranges}, {"limbo_data", rows}},
                  {{"target_multiplier", 2.5}, {"range_steps", ranges}, {"limbo_data", rows}}}}}}}}}}};
}

using Rounds = games_test::RoundRecord;

// Presses the target pager's plus or minus button until it shows `target`.
void StepTargetTo(LimboApp& app, float target) {
  // The limit of 40 presses keeps a broken pager from looping forever; 21 targets need at most 20.
  // The tolerance stops a rounding difference from causing one press too many, and the last check
  // fails if the target is not in the list.
  LimboTargetSelectionController* targets = app.menu->ControlGroup()->targetSelectionController.get();
  for (int i = 0; i < 40 && targets->CurrentTarget() < target - 1e-4f; ++i) targets->plusButton->Click();
  for (int i = 0; i < 40 && targets->CurrentTarget() > target + 1e-4f; ++i) targets->minusButton->Click();
  ASSERT_FLOAT_EQ(targets->CurrentTarget(), target);
}

TEST(LimboMenuTest, AWinPaysBetTimesTargetOnceAndReportsTheRoll) {
  LimboApp app;
  // The model is served before Start, because it is read while the app loads.
  app.ServeModel(FixedModel(4));
  app.Start();
  // A fatal assertion inside Start leaves only Start, so the test has to stop itself here.
  if (::testing::Test::HasFatalFailure()) return;
  Rounds rounds;
  LimboTargetSelectionController* targets = app.menu->ControlGroup()->targetSelectionController.get();
  // 10 values from 1.1 to 2, 6 new ones up to 5, then 6, 7 and 8, then 9 and 10 past the last
  // range.
  EXPECT_EQ(targets->Values().size(), 21u) << "the 10x board's targets";
  EXPECT_EQ(targets->targetText->text, "TARGET: X1.1");
  EXPECT_FALSE(targets->minusButton->interactable) << "at the lowest target";
  StepTargetTo(app, 2);
  const int64_t start = app.Balance();

  ASSERT_TRUE(app.menu->Play(false));
  EXPECT_FALSE(app.menu->Play(false)) << "a second press while the round rolls";
  EXPECT_FALSE(app.menu->ControlGroup()->PlayLoading()->activeSelf()) << "refused, not kept for later";
  app.run.StepFor(600);
  const float midway = app.menu->multiplierController->ShownValue();
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 4) << "the counter is still counting";
  // The flag drops after PlayRound has opened the popup, so the checks on the payout and on the
  // current menu see a finished round.
  ASSERT_TRUE(app.run.StepUntil([&] { return !app.menu->IsRolling(); }, 400));
  EXPECT_EQ(app.menu->multiplierController->multiplierText->text, "x4");
  EXPECT_EQ(app.menu->multiplierController->multiplierText->color, app.menu->multiplierController->winColor);
  EXPECT_EQ(rounds.spent, (std::vector<int64_t>{100}));
  ASSERT_EQ(rounds.finished.size(), 1u);
  // 100 x 2 = 200, where paying the roll would give 400.
  EXPECT_EQ(rounds.finished[0].WinAmount, 200) << "the target pays, not the roll";
  EXPECT_FLOAT_EQ(rounds.finished[0].EarnedMultiplier, 4) << "the reported multiplier is the roll";
  EXPECT_EQ(app.Balance(), start - 100 + 200);
  EXPECT_EQ(app.CurrentMenu(), MenuType::RewardCollect);
  // Closing the popup is the moment at which a second payout would show up in the balance.
  app.ClosePopups();
  app.run.StepFor(1000);
  EXPECT_EQ(app.Balance(), start - 100 + 200) << "the popup pays nothing again";

  // A target above the roll loses and pays nothing.
  StepTargetTo(app, 4.5f);
  ASSERT_TRUE(app.PlayRound());
  EXPECT_EQ(rounds.finished.back().WinAmount, 0);
  EXPECT_EQ(app.menu->multiplierController->multiplierText->color, app.menu->multiplierController->loseColor);
  // Two bets of 100 are spent by now and just the first round paid its 200.
  EXPECT_EQ(app.Balance(), start - 200 + 200);
  // A target equal to the roll wins.
  StepTargetTo(app, 4);
  ASSERT_TRUE(app.PlayRound());
  EXPECT_EQ(rounds.finished.back().WinAmount, 400);
  app.ClosePopups();
  // Three bets cost 300; the wins are 200, 0 and 400.
  EXPECT_EQ(app.Balance(), start - 300 + 600);
}

TEST(LimboMenuTest, TheTargetListFollowsTheBoardAndPaysHalfToEven) {
  LimboApp app;
  app.ServeModel(FixedModel(2.5f));
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  Rounds rounds;
  EXPECT_EQ(app.menu->BoardOptionDescriptions(), (std::vector<std::string>{"10x", "2.5x"}));
  // Moves from the first bet, 100, to the second one, 3, which gives a product with a half in it.
  app.menu->ControlGroup()->betSelector->Next();  // bet 3
  ASSERT_EQ(app.menu->CurrentBet(), 3);
  // Leaves the lowest target first, so that the return to 1.1 below is a real change.
  StepTargetTo(app, 1.5f);
  Raise(BoardIndexChangedEvent(1));
  // Gives the app a step to react to the event before the pager is read.
  app.run.Step();
  LimboTargetSelectionController* targets = app.menu->ControlGroup()->targetSelectionController.get();
  EXPECT_FLOAT_EQ(targets->CurrentTarget(), 1.1f) << "a new board starts at its lowest target";
  EXPECT_FLOAT_EQ(targets->Values().back(), 2.5f);
  // The key carries board 1 and target 2.5, which shows that the machine was set up for the new
  // board and not just the pager.
  EXPECT_EQ(app.machine->Distribution()->SamplePrefKey(), "l_s0_r0_b1_t2.5");
  StepTargetTo(app, 2.5f);
  EXPECT_FALSE(targets->plusButton->interactable) << "at the board's highest target";
  ASSERT_TRUE(app.PlayRound());
  ASSERT_EQ(rounds.finished.size(), 1u);
  // 2.5 and 7.5 are exact in binary, so this is a true tie. The roll equals the target here, which
  // counts as a win.
  EXPECT_EQ(rounds.finished[0].WinAmount, 8) << "2.5 x 3 = 7.5 rounds to the even 8";
}

TEST(LimboMenuTest, AModelWithoutAMultiplierSpeedIsRefusedAtLoadAndThePackagedOneIsPlayed) {
  // Created before the app starts, since the refusal is logged during loading.
  engine::testing::LogCapture log;
  LimboApp app;
  nlohmann::json bad = FixedModel(4);
  bad["multiplier_speed"] = 0;
  app.ServeModel(bad);
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  // ParseLimboModel puts the quoted config key in front of the reason it gets from the model
  // check.
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "\"limbo_model\" multiplier_speed: must be a finite number above 0"));
  ASSERT_NE(app.menu->MachineModel(), nullptr);
  EXPECT_GT(app.menu->MachineModel()->MultiplierSpeed, 0) << "the packaged model";
  const int64_t start = app.Balance();
  Rounds rounds;
  ASSERT_TRUE(app.PlayRound());
  ASSERT_EQ(rounds.finished.size(), 1u);
  app.ClosePopups();
  // The packaged model's bet and roll are not fixed by this test, so the balance is compared with
  // what the round itself recorded.
  EXPECT_EQ(app.Balance(), start - rounds.spent.at(0) + rounds.finished[0].WinAmount);
}

}  // namespace
}  // namespace tovak::game
