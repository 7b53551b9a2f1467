// The scratch play tutorial in the started app: switched on by the remote "tutorials", it starts on the
// screen once the card shows its hand, lifts the hand and the table above the dim, shows its line, and
// ends at the first card played to its end; a discarded card does not end it.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/games/scratch/scratch_menu_test_util.h"
#include "game/games/scratch/scratch_play_tutorial.h"

namespace tovak::game {
namespace {

TEST(ScratchPlayTutorialTest, AFirstCardPlayedToItsEndCompletesItAndADiscardedOneDoesNot) {
  scratch_test::ScratchApp app;
  app.run.server->SetValue("tutorials", nlohmann::json{{"tutorials_data", {{{"tutorial_type", 0}, {"enabled", true}}}}}.dump());
  app.Start(true, true);
  if (::testing::Test::HasFatalFailure()) return;
  auto* tutorial = app.menu->gameObject()->GetComponentInChildren<ScratchPlayTutorial>(true);
  ASSERT_NE(tutorial, nullptr);
  // The screen's automatic popups offer it; asked here at once.
  const auto [started, active] = app.menu->TryShowTutorial();
  EXPECT_EQ(active, (std::vector<TutorialType>{TutorialType::Play}));
  EXPECT_TRUE(started);
  ASSERT_TRUE(app.run.StepUntil([&] { return tutorial->IsRoutineRunning(); }, 100)) << "the tutorial did not start";
  ASSERT_TRUE(app.run.StepUntil([&] { return tutorial->descriptionText->gameObject()->activeSelf(); }, 50));
  EXPECT_TRUE(tutorial->IsHighlighted(app.machine->TutorialHandObject()));
  EXPECT_TRUE(tutorial->IsHighlighted(app.machine->cardContainer->gameObject()));
  EXPECT_EQ(tutorial->descriptionText->text.empty(), false);

  // A card discarded by a bet change: the tutorial goes on.
  app.menu->ControlGroup()->nextBetButton->Click();
  app.run.StepFor(1500);
  EXPECT_TRUE(tutorial->IsRoutineRunning());

  scratch_test::ScratchByHand(*app.Card());
  ASSERT_TRUE(app.run.StepUntil([&] { return !tutorial->IsRoutineRunning(); }, 100)) << "a played card ends it";
  EXPECT_FALSE(tutorial->IsHighlighted(app.machine->cardContainer->gameObject()));
}

}  // namespace
}  // namespace tovak::game
