// The race screen as a player meets it: bets by taps, the race, the payout, the refusals.
#include "game/games/horserace/car_race_main_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/input_script.h"
#include "engine/testing/log_capture.h"
#include "engine/ui/input_script_player.h"
#include "game/foundation/events/event_bus.h"
#include "game/games/horserace/horse_race_test_util.h"

namespace tovak::game {
namespace {

using horserace_test::RaceApp;

// Six horses all at odds `win` / `wager`, bets of 100 and 30, short pauses.
nlohmann::json EvenField(int32_t win, int32_t wager) {
  // Lowest and highest odds are equal, so whichever horse wins, the odds are win / wager:
  // EvenField(5, 2) gives 2.5. The extra braces around the horse entry make "horses" an array
  // holding one object.
  return {{"bet_amounts", {100, 30}},
          {"horses", {{{"minHorseNumber", 1}, {"maxHorseNumber", 2}, {"minOddWager", wager}, {"minOddWin", win}, {"maxOddWager", wager}, {"maxOddWin", win}}}},
          {"singleSampleSize", 1},
          {"sampleVariationSize", 4},
          {"raceTimeOffset", 500},
          {"raceTime", 3000},
          {"maxHorseCount", 6},
          {"numberOfRunPathParts", 4}};
}

struct Recorded {
  std::vector<FinishEvent> finishes;
  int32_t plays = 0;
  int64_t spent = 0;
  // Declared last and so destroyed first, before the members its handlers write to. The handlers
  // hold `this`, so a Recorded must stay where it was made.
  engine::SubscriptionSet subscriptions;
  Recorded() {
    subscriptions.Add(EventBus::Instance().Get<FinishEvent>().Subscribe([this](const FinishEvent& e) { finishes.push_back(e); }));
    subscriptions.Add(EventBus::Instance().Get<PlayEvent>().Subscribe([this](const PlayEvent&) { ++plays; }));
    subscriptions.Add(EventBus::Instance().Get<GemSpentEvent>().Subscribe([this](const GemSpentEvent& e) {
      for (const ProductItem& item : e.Items) spent += item.Value();
    }));
  }
};

std::string GameFinishRecords(const RaceApp& app) {
  std::string found;
  for (const auto& record : app.run.sink->Records())
    if (record.dump().find("game_finish") != std::string::npos) found += record.dump();
  return found;
}

// Two taps of 100 on the winner and one on another horse at odds 2.5: 300 gems in three plays, 500 paid.
TEST(CarRaceMainMenuTest, EveryTapSpendsAndTheWinnerPaysItsOddsTimesItsBets) {
  engine::testing::LogCapture quiet;
  RaceApp app;
  app.ServeModel(EvenField(5, 2));
  app.Start();
  // A fatal assertion inside Start leaves only Start, not the test. Without this check the test
  // would go on with a menu that may not be there.
  if (::testing::Test::HasFatalFailure()) return;
  CarRaceMainMenu& menu = *app.menu;
  ASSERT_EQ(menu.CurrentState(), HorseMenuStates::InBet);
  ASSERT_EQ(menu.CurrentBet(), 100);
  const int32_t winner = menu.Race()->WinnerHorseId();
  // The winner is known before the race runs, which lets the test choose its bets. Taking winner +
  // 2 for the losing bet leaves winner + 1 untouched for the NotPlayed check below.
  const int32_t other = (winner + 2) % 6;
  const int64_t start = app.Balance();
  // Made after the start, so the counts begin with the first tap.
  Recorded recorded;

  EXPECT_FALSE(menu.Play(false)) << "no bet yet";
  app.TapBet(winner);
  app.TapBet(winner);
  app.TapBet(other);
  EXPECT_EQ(recorded.plays, 3);
  EXPECT_EQ(recorded.spent, 300);
  EXPECT_EQ(app.Balance(), start - 300);
  EXPECT_EQ(menu.MyBets()[static_cast<size_t>(winner)], 200);
  EXPECT_EQ(menu.betButtons[static_cast<size_t>(winner)]->Look(), BaseBetButton::State::Played);
  EXPECT_EQ(menu.betButtons[static_cast<size_t>((winner + 1) % 6)]->Look(), BaseBetButton::State::NotPlayed);
  EXPECT_EQ(menu.betButtons[0]->oddText->text, "x2.5");

  ASSERT_TRUE(menu.Play(false));
  EXPECT_EQ(menu.CurrentState(), HorseMenuStates::Start);
  app.TapBet(other);  // the betting is over
  EXPECT_EQ(recorded.spent, 300);
  EXPECT_FALSE(menu.Play(false)) << "the race is under way";
  ASSERT_TRUE(app.run.StepUntil([&] { return menu.CurrentState() == HorseMenuStates::Run; }, 20));
  app.TapBet(other);
  ASSERT_TRUE(app.run.StepUntil([&] { return menu.CurrentState() == HorseMenuStates::Result; }, 100));
  ASSERT_EQ(recorded.finishes.size(), 1u);
  EXPECT_EQ(recorded.finishes[0].WinAmount, 500);
  EXPECT_FLOAT_EQ(recorded.finishes[0].EarnedMultiplier, 2.5f);
  // Checked in the very step that reaches Result, before the popup can be collected, so a payout
  // delayed until the popup closes would fail here.
  EXPECT_EQ(app.Balance(), start - 300 + 500) << "paid as the result shows";
  EXPECT_EQ(menu.rewardText->text, "<sprite name=\"gem\">500");
  // 300 is the sum over all three taps, the losing one included. The search relies on dump()
  // writing no space after the colon.
  EXPECT_NE(GameFinishRecords(app).find("\"bet_amount\":300"), std::string::npos) << GameFinishRecords(app);
  // Completes the refusals: taps have now been tried in Start, Run and Result, and the amount
  // spent is still 300.
  app.TapBet(other);
  EXPECT_EQ(recorded.spent, 300);

  // The popup only shows what was paid; the next race starts from zero.
  ASSERT_TRUE(app.UntilNextBetting());
  EXPECT_EQ(app.Balance(), start - 300 + 500) << "collecting paid again";
  EXPECT_EQ(menu.TotalBets(), 0);
  EXPECT_EQ(menu.betButtons[static_cast<size_t>(winner)]->Look(), BaseBetButton::State::NotPlayed);
}

TEST(CarRaceMainMenuTest, ALostRaceShowsTheLossAndPaysNothing) {
  engine::testing::LogCapture quiet;
  RaceApp app;
  app.ServeModel(EvenField(17, 10));  // odds 1.7
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  CarRaceMainMenu& menu = *app.menu;
  const int32_t winner = menu.Race()->WinnerHorseId();
  const int64_t start = app.Balance();
  Recorded recorded;
  app.TapBet((winner + 1) % 6);
  ASSERT_TRUE(menu.Play(false));
  ASSERT_TRUE(app.run.StepUntil([&] { return menu.CurrentState() == HorseMenuStates::Result; }, 100));
  ASSERT_EQ(recorded.finishes.size(), 1u);
  EXPECT_EQ(recorded.finishes[0].WinAmount, 0);
  // The event carries the winner's odds even when the player wins nothing, so it cannot be used to
  // tell a win from a loss.
  EXPECT_FLOAT_EQ(recorded.finishes[0].EarnedMultiplier, 1.7f);
  EXPECT_EQ(menu.rewardText->text, "No luck this race");
  EXPECT_EQ(app.CurrentMenu(), MenuType::Main) << "no reward popup";
  EXPECT_EQ(app.Balance(), start - 100);

  // The next race: 30 on the winner at 1.7 pays 51.
  ASSERT_TRUE(app.UntilNextBetting());
  const HorseRaceGameControlGroup* panel = menu.ControlGroup();
  // The bets are 100 and 30 in that order, so the next one after 100 is the smaller.
  panel->nextBetButton->onClick.Invoke();
  ASSERT_EQ(menu.CurrentBet(), 30);
  // The winner is read again because this is a new race; the `winner` from above belongs to the
  // last one.
  app.TapBet(menu.Race()->WinnerHorseId());
  ASSERT_TRUE(menu.Play(false));
  ASSERT_TRUE(app.run.StepUntil([&] { return menu.CurrentState() == HorseMenuStates::Result; }, 100));
  ASSERT_EQ(recorded.finishes.size(), 2u);
  // 30 * 1.7 is exactly 51, but 1.7 as a float is about 1.70000005. Rounding up that product in
  // double precision would give 52, so this guards the payout's arithmetic.
  EXPECT_EQ(recorded.finishes[1].WinAmount, 51);
  EXPECT_EQ(app.Balance(), start - 100 - 30 + 51);
}

// A short balance opens the store instead of betting; coming back to the screen keeps the waiting race
// with the bets already paid for, and it can still be run.
TEST(CarRaceMainMenuTest, AShortBalanceOpensTheStoreAndTheBetsStayWhenTheScreenShowsAgain) {
  engine::testing::LogCapture quiet;
  // 150 gems cover one bet of 100 and leave 50, too little for the second tap.
  RaceApp app(TovakApp::Istvel, horserace_test::StoredPlayer(150));
  app.ServeModel(EvenField(3, 1));
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  CarRaceMainMenu& menu = *app.menu;
  // Kept as a pointer so that the check after the return compares the race object itself, not just
  // one that looks alike.
  const HorseRace* race = menu.Race();
  const int32_t winner = race->WinnerHorseId();
  Recorded recorded;
  app.TapBet(winner);
  EXPECT_EQ(app.Balance(), 50);
  app.TapBet(winner);
  EXPECT_EQ(recorded.spent, 100) << "no bet without the gems";
  ASSERT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::Store; }, 50)) << static_cast<int>(app.CurrentMenu()) << " " << app.Balance();

  MenuManager::ReturnPreviousMenu();
  ASSERT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::Main; }, 50));
  // The race screen hidden and shown again (as a screen over it does when it closes).
  auto hidden = menu.Hide(true);
  ASSERT_TRUE(app.run.StepUntil([&] { return hidden.IsCompleted(); }, 50));
  auto shown = menu.Show();
  ASSERT_TRUE(app.run.StepUntil([&] { return shown.IsCompleted(); }, 50));
  // Gives work set off by the show time to finish, so that a late reload of the race would be
  // noticed too.
  app.run.StepFor(500);
  EXPECT_EQ(menu.Race(), race) << "the waiting race was replaced";
  EXPECT_EQ(menu.MyBets()[static_cast<size_t>(winner)], 100);
  EXPECT_EQ(menu.betButtons[static_cast<size_t>(winner)]->Look(), BaseBetButton::State::Played);
  ASSERT_TRUE(menu.Play(false));
  ASSERT_TRUE(app.run.StepUntil([&] { return menu.CurrentState() == HorseMenuStates::Result; }, 100));
  ASSERT_EQ(recorded.finishes.size(), 1u);
  // 100 * 3: the bet made before the store opened is still paid in full.
  EXPECT_EQ(recorded.finishes[0].WinAmount, 300);
}

// A remote model that cannot be played is refused with its key and field; the packaged one plays.
TEST(CarRaceMainMenuTest, AnUnplayableRemoteModelIsRefusedAndThePackagedOnePlays) {
  // Has to exist before Start, because the refusal checked below is logged while the app starts.
  engine::testing::LogCapture log;
  RaceApp app;
  nlohmann::json bad = EvenField(5, 2);
  // The one changed field in a model that otherwise plays, so the refusal can have no other cause.
  bad["numberOfRunPathParts"] = 0;
  app.ServeModel(bad);
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "\"horse_race_model\": numberOfRunPathParts must be at least 1"));
  ASSERT_TRUE(app.menu->IsMachineReady());
  // The served model would have 4 when left unchanged and 0 as altered, so 6 can come from
  // neither.
  EXPECT_EQ(app.menu->MachineModel()->NumberOfRunPathParts, 6) << "the packaged model";
}

// Played as a person plays it: taps on the named buttons of the screen, through the input script player.
TEST(CarRaceMainMenuTest, AnInputScriptBetsAndRunsARace) {
  engine::testing::LogCapture quiet;
  RaceApp app;
  app.ServeModel(EvenField(5, 2));
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  app.run.StepFor(3000);  // the screen's entrance
  CarRaceMainMenu& menu = *app.menu;
  const int32_t winner = menu.Race()->WinnerHorseId();
  const int64_t start = app.Balance();
  Recorded recorded;
  // Bet Plus moves the bet from 100 to 30 first, so the two horses cost 60 together. The names
  // come from the function the layout uses, which keeps script and screen in step.
  const std::string script = "tap \"Bet Plus\"\ntap \"" + HorseBetButtonName(winner) + "\"\ntap \"" + HorseBetButtonName((winner + 1) % 6) +
                             "\"\ntap \"Play Button\"\nwait 2\n";
  engine::InputScriptPlayer player(*engine::InputScript::Parse(script).script);
  player.Start();
  ASSERT_TRUE(app.run.StepUntil([&] { return player.IsFinished(); }, 200));
  EXPECT_EQ(recorded.spent, 60) << "two taps at the second bet";
  ASSERT_TRUE(app.run.StepUntil([&] { return menu.CurrentState() == HorseMenuStates::Result; }, 200));
  ASSERT_EQ(recorded.finishes.size(), 1u);
  // 30 * 2.5 = 75 for the winner; the 30 on its neighbour is lost.
  EXPECT_EQ(recorded.finishes[0].WinAmount, 75);
  EXPECT_EQ(app.Balance(), start - 60 + 75);
}

// Lunmark runs five horses: the sixth button, never set up, is put away rather than left to refuse a tap.
TEST(CarRaceMainMenuTest, AButtonWithoutAHorseIsPutAway) {
  engine::testing::LogCapture quiet;
  // No model is served here, so the five horses come from the app's own one.
  RaceApp app(TovakApp::Lunmark);
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_EQ(app.menu->Race()->HorseOdds().size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_TRUE(app.menu->betButtons[i]->gameObject()->activeSelf()) << i;
  EXPECT_FALSE(app.menu->betButtons[5]->gameObject()->activeSelf());
}

TEST(BetButtonTest, AButtonNeverSetUpRefusesItsTapAndADisabledOneIgnoresIt) {
  engine::testing::World world(100);
  engine::GameObject* object = engine::GameObject::Create("Bet");
  auto* button = object->AddComponent<HorseRaceBet>();
  // Caught by hand because the message is checked as well as the type; ADD_FAILURE reports the
  // case where nothing is thrown.
  try {
    button->OnBetClicked();
    ADD_FAILURE() << "no exception";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Bet option index must be higher than zero!");
  }
  int taps = 0;
  // Adds the horse's index instead of counting, so a total of 2 proves both a single call and the
  // right horse; a second call would make it 4. A null look is accepted.
  button->SetData(0, 2, 10.0f, nullptr, [&](int32_t horse) { taps += horse; });
  button->OnBetClicked();
  EXPECT_EQ(taps, 2);
  // Inactive gives 2 and a bet above zero adds 1, which makes 3, PlayedDisabled. The tap after it
  // must leave the total at 2.
  button->UpdateData(40, false);
  EXPECT_EQ(button->Look(), BaseBetButton::State::PlayedDisabled);
  button->OnBetClicked();
  EXPECT_EQ(taps, 2);
  EXPECT_EQ(BaseBetButton::OddsText(10.0f), "x10.0");
  EXPECT_EQ(BaseBetButton::OddsText(2.5f), "x2.5");
}

}  // namespace
}  // namespace tovak::game
