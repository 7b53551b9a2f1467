// The Hi-Lo play tutorial in the started app: it points at play (the play tutorial's step), then lifts
// the machine with the higher-or-same and then the lower-or-same button, without a pointer of its own;
// every step it guides is won whatever the table says, and a scripted input completes it.

#include "game/games/hilo/hilo_play_tutorial.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/input/input_script.h"
#include "engine/ui/input_script_player.h"
#include "game/games/hilo/hilo_app_test_util.h"
#include "game/games/hilo/hilo_menu_layout.h"
#include "game/tutorial/tutorial_controller.h"
#include "game/tutorial/tutorial_overlay.h"
#include "game/tutorial/tutorial_test_util.h"
#include "game/tutorial/tutorial_utils.h"

namespace tovak::game {
namespace {

TEST(HiloPlayTutorialTest, AScriptedPlayAndTwoGuessesCompleteItAndItsStepsAreWon) {
  hilo_test::HiloApp app;
  // Every step of this table is lost, but for the tutorial's.
  app.ServeModel({{"skip_type", 0},
                  {"bets", {100}},
                  {"segments",
                   {{{"min_play_count", 0},
                     {"boards",
                      {{{"card_count", 5},
                        {"risks", {{{"skip_count", 1}, {"multiplier_factor", 1}, {"probabilities", {{{"min_multiplier", 0}, {"probability", 0}}}}}}}}}}}}}});
  app.run.server->SetValue("tutorials", nlohmann::json{{"tutorials_data", {tutorial_test::Entry(TutorialType::Play, true)}}}.dump());
  tutorial_test::RegisterPlainPointerTemplates();
  TutorialOverlay overlay;
  app.Start([&](ShellScene& built) { overlay = BuildTutorialOverlay(built.canvas->gameObject()); });
  if (::testing::Test::HasFatalFailure()) return;
  auto* tutorial = app.menu->gameObject()->GetComponentInChildren<HiloPlayTutorial>();
  ASSERT_NE(tutorial, nullptr);
  // The screen's tutorial start, as its automatic popups ask for it.
  if (overlay.controller->CurrentTutorial() != tutorial) {
    EXPECT_TRUE(app.menu->TryShowTutorial().first);
  }
  ASSERT_TRUE(app.run.StepUntil([&] { return overlay.controller->CurrentTutorial() == tutorial; }, 900));
  EXPECT_FALSE(tutorial->betButtonPointerArgs) << "the guesses show no pointer without layout data";

  auto parsed = engine::InputScript::Parse(std::string("wait 0.5s\ntap \"") + kHiloPlayButtonName + "\"\nwait 1s\ntap \"" +
                                           kHiloHigherButtonName + "\"\nwait 1.5s\ntap \"" + kHiloLowerButtonName + "\"\nwait 1s\n");
  ASSERT_TRUE(parsed.script) << parsed.error;
  engine::InputScriptPlayer player(*parsed.script);
  player.Start();
  // The play step points at play; the first guess lifts the machine and its button, with no pointer.
  ASSERT_TRUE(app.run.StepUntil([&] { return tutorial->ActivePointer() != nullptr; }, 120));
  EXPECT_TRUE(tutorial->IsHighlighted(tutorial->playButton.get()));
  ASSERT_TRUE(app.run.StepUntil([&] { return tutorial->IsHighlighted(tutorial->higherOrSameButton.get()); }, 300));
  EXPECT_TRUE(tutorial->IsHighlighted(tutorial->machine.get()));
  EXPECT_FALSE(tutorial->IsHighlighted(tutorial->playButton.get()));
  EXPECT_EQ(tutorial->ActivePointer(), nullptr);
  ASSERT_TRUE(app.run.StepUntil([&] { return player.IsFinished(); }, 900));
  app.run.StepFor(500);
  EXPECT_FALSE(overlay.controller->IsTutorialActive());
  const auto& done = TutorialUtils::Account()->TutorialProgression().CompletedTutorials;
  EXPECT_NE(std::find(done.begin(), done.end(), TutorialType::Play), done.end());
  EXPECT_EQ(app.machine->PreviousMultipliers().size(), 2u) << "both guided guesses were won";
  EXPECT_TRUE(app.menu->InRound());
}

}  // namespace
}  // namespace tovak::game
