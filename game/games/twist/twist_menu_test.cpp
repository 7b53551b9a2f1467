// The Twist screen in the started app: a spin spends the bet once and moves the rings, the collect
// buttons read and pay the rings' payout, an instant reward pays at once, the rewind answers only its
// own button's video, and a hyper drive advances matching rings several steps per spin.

#include <gtest/gtest.h>

#include "engine/testing/log_capture.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/persistence/object_utils.h"
#include "game/games/twist/twist_menu_test_util.h"
#include "game/games/twist/twist_round_record.h"
#include "game/games/twist/twist_test_util.h"
#include "game/services/ads/ad_events.h"

namespace tovak::game {
namespace {

using twist_test::TwistApp;

// Replaces the rewind threshold of the first risk on the first board only. With the default 0.5 a
// single remaining step is enough for the rewind offer; a test passes a higher value to withhold
// it.
nlohmann::json TestModel(float threshold = 0.5f) {
  nlohmann::json model = testing::TwistTestModelJson();
  model["segments"][0]["boards"][0]["risks"][0]["rewind_threshold_multiplier"] = threshold;
  return model;
}

// Ring positions in ring order. In these tests blue moves ring 0, green ring 1 and red ring 2, so
// {1, 2, 0} reads as one blue step, two green and no red.
std::vector<int32_t> Indices(const TwistMachine& machine) {
  std::vector<int32_t> out;
  for (const auto& ring : machine.rings) out.push_back(ring->CurrentStepIdx());
  return out;
}

TEST(TwistPayoutTextTest, ButtonsReadTheKeyTheGemAndTheAbbreviatedAmount) {
  EXPECT_EQ(TwistGameControlGroup::PayoutText(250, "TWIST.ALL_COLLECT"), "Collect all <sprite name=\"gem\">250");
  EXPECT_EQ(TwistGameControlGroup::PayoutText(100, "TWIST.PARTIAL_COLLECT"), "Collect last <sprite name=\"gem\">100");
  EXPECT_EQ(TwistGameControlGroup::PayoutText(0, "TWIST.ALL_COLLECT"), "<sprite name=\"gem\">Collect all");
}

TEST(TwistMenuTest, ASpinSpendsTheBetOnceAndCollectingAllPaysTheRings) {
  TwistApp app;
  app.ServeModel(TestModel());
  app.Start();
  // Works only after Start, as it reads the running machine's sampler and sets the board up again.
  app.NextElements({ElementType::Blue, ElementType::Green, ElementType::Green});
  const int64_t start = app.Balance();
  const int64_t bet = app.menu->CurrentBet();
  TwistGameControlGroup* panel = app.menu->ControlGroup();
  EXPECT_EQ(panel->PayoutState(), PayoutButtonState::Awaiting);
  for (int i = 0; i < 3; ++i) app.Spin();
  EXPECT_EQ(app.Balance(), start - 3 * bet);
  EXPECT_EQ(Indices(*app.machine), (std::vector<int32_t>{1, 2, 0}));
  // All: 1 + 2; Partial: 3 - (0 + 1).
  EXPECT_EQ(panel->PayoutState(), PayoutButtonState::Both);
  // Partial is All less what the rings are worth one step lower: from 1 and 2 they would fall to 0
  // and 1, so 3 - 1 = 2 bets.
  EXPECT_EQ(panel->ControlState(), ControlGroupState::InGame);
  EXPECT_EQ(panel->allPayoutTexts[0]->text, TwistGameControlGroup::PayoutText(3 * bet, "TWIST.ALL_COLLECT"));
  EXPECT_EQ(panel->partialPayoutTexts[0]->text, TwistGameControlGroup::PayoutText(2 * bet, "TWIST.PARTIAL_COLLECT"));
  app.menu->OnAllPayoutClicked();
  app.run.StepFor(200);
  // Takes the plain claim if a popup came up, so that no multiplier alters the expected balance.
  app.ClaimIfOpen();
  // Three bets spent and 1 + 2 bets collected cancel out, which is why the final check can compare
  // with the starting balance.
  EXPECT_EQ(app.Balance(), start - 3 * bet + 3 * bet);
  EXPECT_EQ(Indices(*app.machine), (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(panel->PayoutState(), PayoutButtonState::Awaiting);
  // Nothing left to collect: a second press pays nothing.
  app.menu->OnAllPayoutClicked();
  app.run.StepFor(200);
  EXPECT_EQ(app.Balance(), start);
}

TEST(TwistMenuTest, CollectingPartialPaysTheLastStepsAndStepsEveryRingBack) {
  TwistApp app;
  app.ServeModel(TestModel());
  app.Start();
  app.NextElements({ElementType::Blue, ElementType::Blue, ElementType::Green, ElementType::Green});
  const int64_t start = app.Balance();
  const int64_t bet = app.menu->CurrentBet();
  for (int i = 0; i < 4; ++i) app.Spin();
  // Rings at 2 and 2: All 2 + 2, below 1 + 1, so Partial 2.
  app.menu->OnPartialPayoutClicked();
  app.run.StepFor(200);
  app.ClaimIfOpen();
  EXPECT_EQ(app.Balance(), start - 4 * bet + 2 * bet);
  // Only the top step of each ring is paid; the steps below it stay on the rings.
  EXPECT_EQ(Indices(*app.machine), (std::vector<int32_t>{1, 1, 0}));
}

TEST(TwistMenuTest, AnInstantRewardPaysAtOnce) {
  TwistApp app;
  app.ServeModel(TestModel());
  app.Start();
  app.NextElements({ElementType::Red, ElementType::Red, ElementType::Red});
  const int64_t start = app.Balance();
  const int64_t bet = app.menu->CurrentBet();
  for (int i = 0; i < 3; ++i) app.Spin();
  // Read before the popup is closed: the earned amount is known as soon as the spins have ended.
  EXPECT_EQ(app.menu->EarnedInstantReward(), 5 * bet);
  app.ClaimIfOpen();
  EXPECT_EQ(app.Balance(), start - 3 * bet + 5 * bet);
  // Three red matches leave the ring at 1, not 3: a step that paid at once is not kept as progress
  // to be collected again.
  EXPECT_EQ(Indices(*app.machine), (std::vector<int32_t>{0, 0, 1}));
}

TEST(TwistMenuTest, TheRewindAnswersOnlyItsOwnButtonsVideo) {
  TwistApp app;
  app.ServeModel(TestModel());
  app.Start();
  app.NextElements({ElementType::Blue, ElementType::Blue, ElementType::Black});
  for (int i = 0; i < 3; ++i) app.Spin();
  // Two blue spins took ring 0 to 2 and the black spin moved it back to 1; rings already at 0 stay
  // there.
  EXPECT_EQ(Indices(*app.machine), (std::vector<int32_t>{1, 0, 0}));
  ASSERT_TRUE(app.menu->rewindButton->activeSelf()) << "All 1 reaches the threshold 0.5 after the black spin";
  // A completed video of the rewind's place that the button did not ask for: nothing changes.
  Raise(RewardedVideoCompleteEvent(RewardedVideoShowCompleteArgs(StatusCode::Success, "twist_rewind_rewarded")));
  // Leaves time for a rewind to run, since the checks below prove something only if a wrongly
  // started one would have shown by now.
  app.run.StepFor(1000);
  EXPECT_EQ(app.machine->History().Count(), 3);
  EXPECT_TRUE(app.menu->rewindButton->activeSelf());
  // The button's own video rewinds the black spin.
  app.menu->rewindVideoButton->OnWatchRewardClicked();
  // Waits on the history, which falls from 3 entries to 1, and on the machine being ready again;
  // the further steps let the rings settle before they are read.
  ASSERT_TRUE(app.run.StepUntil([&] { return app.machine->History().Count() == 1 && app.machine->IsReady(); }, 3000));
  app.run.StepFor(1500);
  EXPECT_EQ(Indices(*app.machine), (std::vector<int32_t>{2, 0, 0}));
  // The offer goes once used, so the same black spin cannot be rewound twice.
  EXPECT_FALSE(app.menu->rewindButton->activeSelf());
}

TEST(TwistMenuTest, ABlackSpinBelowTheThresholdOffersNoRewind) {
  TwistApp app;
  // The spins are those of the test above, which leave All at 1; here that falls short of the
  // threshold of 5.
  app.ServeModel(TestModel(5));
  app.Start();
  app.NextElements({ElementType::Blue, ElementType::Blue, ElementType::Black});
  for (int i = 0; i < 3; ++i) app.Spin();
  EXPECT_FALSE(app.menu->rewindButton->activeSelf());
}

TEST(TwistMenuTest, AHyperDriveAdvancesMatchingRingsSeveralStepsAndCountsDown) {
  TwistApp app;
  app.ServeModel(TestModel());
  app.Start();
  app.NextElements({ElementType::Blue, ElementType::Green, ElementType::Blue, ElementType::Blue});
  Raise(HyperDriveEarnedEvent(3));
  ASSERT_TRUE(app.menu->IsHyperDriveActive());
  const int32_t steps = app.menu->Configs()->HyperDriveModel().StepCount();
  // Fixes the step count the expected positions are built on, so a changed model fails here and
  // not in a puzzling position below.
  ASSERT_EQ(steps, 2);
  // The first value is taken before any spin, so fills[0] is the full ring and fills[i] the state
  // after i spins.
  std::vector<float> fills = {app.menu->hyperDriveRingImage->fillAmount()};
  for (int i = 0; i < 3; ++i) {
    app.Spin();
    fills.push_back(app.menu->hyperDriveRingImage->fillAmount());
  }
  // Blue matches twice and green once, at 2 steps each: 2 * 2 = 4 and 2. The limit of 4 is the
  // blue ring's highest position here.
  EXPECT_EQ(Indices(*app.machine), (std::vector<int32_t>{std::min(4, 2 * steps), steps, 0}));
  EXPECT_FALSE(app.menu->IsHyperDriveActive());
  EXPECT_FALSE(app.menu->hyperDriveRingImage->gameObject()->activeSelf());
  EXPECT_NEAR(fills[0], 1.0f, 1e-6f);
  // Remaining plays over the total earned: 2 / 3 after one spin and 1 / 3 after two. After the
  // third the ring is hidden, so its fill is not checked.
  EXPECT_NEAR(fills[1], 2.0f / 3, 1e-6f);
  EXPECT_NEAR(fills[2], 1.0f / 3, 1e-6f);
  app.Spin();
  EXPECT_EQ(Indices(*app.machine)[0], std::min(4, 2 * steps + 1)) << "one step again once it has ended";
}

TEST(TwistMenuTest, ARestartShowsTheRoundAtItsBetAndEndingItRemovesIt) {
  // Outlives both apps, so that what the first run stored is all the second one knows of the
  // round.
  const auto store = startup_test::StoredReturningPlayer(50000, nlohmann::json::object());
  int64_t balance = 0;
  {
    // The inner scope ends the first app before the second starts on the same store, as a restart
    // would.
    TwistApp app(store);
    app.ServeModel(TestModel());
    app.Start();
    app.NextElements({ElementType::Blue, ElementType::Blue, ElementType::Green});
    TwistGameControlGroup* panel = app.menu->ControlGroup();
    panel->nextBetButton->Click();
    panel->nextBetButton->Click();
    // Moves away from the first bet on purpose; otherwise a restored bet would look the same as
    // the default one.
    ASSERT_EQ(app.menu->CurrentBet(), 100);
    for (int i = 0; i < 3; ++i) app.Spin();
    balance = app.Balance();
  }
  TwistApp app(store);
  app.ServeModel(TestModel());
  app.Start();
  app.run.StepFor(1000);
  EXPECT_EQ(Indices(*app.machine), (std::vector<int32_t>{2, 1, 0}));
  EXPECT_EQ(app.menu->CurrentBet(), 100) << "the round's bet, not the first one";
  // Showing the round again neither charges for its spins nor pays its rings.
  EXPECT_EQ(app.Balance(), balance);
  TwistGameControlGroup* panel = app.menu->ControlGroup();
  EXPECT_EQ(panel->PayoutState(), PayoutButtonState::Both);
  // Rings at 2 and 1 are worth 2 + 1 = 3 bets, and 3 * 100 = 300; the collect below must add the
  // same amount.
  EXPECT_EQ(panel->allPayoutTexts[0]->text, TwistGameControlGroup::PayoutText(300, "TWIST.ALL_COLLECT"));
  EXPECT_TRUE(PrefsUtils::HasKey(kTwistRoundKey));
  app.menu->OnAllPayoutClicked();
  app.run.StepFor(300);
  EXPECT_EQ(app.Balance(), balance + 300);
  EXPECT_FALSE(PrefsUtils::HasKey(kTwistRoundKey)) << "a collected round is not shown again";
}

TEST(TwistMenuTest, AConfigurationUpdateBetweenSpinsKeepsTheRings) {
  TwistApp app;
  app.ServeModel(TestModel());
  app.Start();
  app.NextElements({ElementType::Blue, ElementType::Blue});
  for (int i = 0; i < 2; ++i) app.Spin();
  // Taken before the update so that the same rings and bet can be valued again afterwards; two
  // blue steps must keep their worth as well as their place.
  const int64_t all = app.machine->CalculatePayout(PayoutType::All, app.menu->CurrentBet()).first;
  Raise(MachineConfigChangedEvent());
  app.run.StepFor(1000);
  EXPECT_EQ(Indices(*app.machine), (std::vector<int32_t>{2, 0, 0}));
  EXPECT_EQ(app.machine->CalculatePayout(PayoutType::All, app.menu->CurrentBet()).first, all);
}

// A stored round the model cannot show any more is dropped with a warning; the screen starts afresh.
TEST(TwistMenuTest, AStoredRoundThatNoLongerFitsIsDropped) {
  struct Case {
    const char* name;
    TwistRoundRecord record;
    // The reason expected in brackets in the logged warning; it must match the text word for word.
    const char* why;
  };
  // Each record departs in a single field from {0, 0, 0, 10, {1, 0, 0}, 0}, so the warning can
  // only stem from that field. The second to fourth numbers are board, risk and bet, then come the
  // ring positions and the owed reward.
  const Case cases[] = {
      {"board", {0, 1, 0, 10, {1, 0, 0}, 0}, "no board 1"},
      {"risk", {0, 0, 2, 10, {1, 0, 0}, 0}, "no risk 2"},
      {"rings", {0, 0, 0, 10, {1, 0}, 0}, "2 rings stored"},
      {"position", {0, 0, 0, 10, {1, 5, 0}, 0}, "ring 1 at 5"},
      {"bet", {0, 0, 0, 75, {1, 0, 0}, 0}, "bet 75 not offered"},
      {"owed", {0, 0, 0, 10, {1, 0, 0}, -5}, "owed -5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new store for each case, so that nothing a previous case left behind can affect this one.
    const auto store = startup_test::StoredReturningPlayer(50000, nlohmann::json::object());
    // Written to the store directly, past the game's own saving, so the wrapping under "d" has to
    // match the form in which the record is read back.
    store->SetString(kTwistRoundKey, nlohmann::json{{"d", nlohmann::json::parse(ObjectUtils::ToJson(c.record))}}.dump());
    TwistApp app(store);
    app.ServeModel(TestModel());
    // Capturing begins before Start because the stored round is read, and the warning logged,
    // while the app starts.
    engine::testing::LogCapture log;
    app.Start();
    EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Warning, std::string("does not fit the model (") + c.why + ")"));
    EXPECT_FALSE(app.machine->HasProgress());
    // Dropping also deletes the record, so the next start does not meet it again.
    EXPECT_FALSE(PrefsUtils::HasKey(kTwistRoundKey));
  }
}

TEST(TwistMenuTest, ARefusedRemoteModelIsNeverPlayed) {
  TwistApp app;
  nlohmann::json model = TestModel();
  // One bad value deep in a single ring is enough to have the whole model refused, not just that
  // ring.
  model["segments"][0]["boards"][0]["risks"][0]["rings"][1]["rewind_step_count"] = 0;
  app.ServeModel(model);
  engine::testing::LogCapture log;
  app.Start();
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error,
                                    "\"twist_model\" segments[0].boards[0].risks[0].rings[1].rewind_step_count: must be at least 1, is 0"));
  // The packaged model plays instead: its rings, not the refused ones.
  EXPECT_EQ(app.machine->rings[1]->StepCount(), 8);
}

}  // namespace
}  // namespace tovak::game
