// The game-neutral tutorial scripts on the tutorial engine, each on a stage of plain buttons and a
// stand-in machine, run by the service and ended by finger taps.

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/text.h"
#include "game/foundation/events/events.h"
#include "game/games/shared/play_tutorial_scripts.h"
#include "game/games/shared/risk_tutorial_scripts.h"
#include "game/games/shared/stand_in_machine_test_util.h"
#include "game/tutorial/tutorial_steps_test_util.h"

namespace tovak::game {
namespace {

using tutorial_steps_test::Recorded;
using tutorial_steps_test::StepWorld;

using tutorial_scripts_test::StandInMachine;

// The fixture shared by the tests below. A test makes its buttons, adds a script with AddScript,
// fills in the script's own fields and then calls Start; time moves when the test steps world.run,
// and completed holds what the service reported.
class TutorialScriptsTest : public ::testing::Test {
 protected:
  // A script of type T on its own object on the stage, with its description line.
  template <class T>
  T* AddScript() {
    engine::GameObject* object = engine::GameObject::Create("Script", world.stage->gameObject());
    object->AddComponent<engine::RectTransform>();
    // Kept inactive until descriptionText is set, so that the activation at the end finds the
    // script with its description line in place. Fields set by the test itself come after that
    // activation but before Start.
    object->SetActive(false);
    auto* script = object->AddComponent<T>();
    engine::GameObject* line = engine::GameObject::Create("Description", object);
    line->AddComponent<engine::RectTransform>();
    script->descriptionText = line->AddComponent<engine::Text>();
    object->SetActive(true);
    return script;
  }
  // The tutorial type comes from the script itself, so the script a test adds and the tutorial it
  // starts cannot differ. Tests assert the result, since their later checks mean nothing for a
  // script that never started.
  bool Start(BaseTutorial* script) {
    return world.Service().StartTutorial(TutorialSettings(script->TutorialType()).SetRoot(world.stage).Force());
  }

  StepWorld world{{tutorial_test::Entry(TutorialType::Play, true), tutorial_test::Entry(TutorialType::FreePlay, true),
                   tutorial_test::Entry(TutorialType::RiskSelection, true)}};
  Recorded<TutorialCompletedEvent> completed;
};

TEST_F(TutorialScriptsTest, APlayButtonInactiveAtTheStepEndsThePlayTutorialWithoutAClick) {
  engine::Button* play = world.MakeButton("Play", {0, -300});
  // Switched off before the script starts, and no tap follows, so the single completion can only
  // come from the script finding its button inactive.
  play->gameObject()->SetActive(false);
  auto* script = AddScript<PlayTutorial>();
  script->playButton = play->gameObject();
  ASSERT_TRUE(Start(script));
  world.run.StepFor(100);
  EXPECT_EQ(completed.events.size(), 1u);
}

TEST_F(TutorialScriptsTest, TheFreePlayTutorialExplainsAndEndsOnATapOfItsButton) {
  engine::Button* freePlay = world.MakeButton("Free Play", {0, -300});
  int clicks = 0;
  // Counts the button's own clicks, to tell a tap that reaches the button from one that merely
  // ends the tutorial.
  auto counting = freePlay->onClick.Subscribe([&] { ++clicks; });
  auto* script = AddScript<FreePlayTutorial>();
  script->freePlayButton = freePlay->gameObject();
  script->tutorialDescription = "OFFLINE_PLAY.TITLE";
  ASSERT_TRUE(Start(script));
  world.run.StepFor(1000);
  EXPECT_TRUE(script->IsHighlighted(freePlay->gameObject()));
  EXPECT_TRUE(script->descriptionText->gameObject()->activeInHierarchy());
  EXPECT_NE(script->ActivePointer(), nullptr);
  // This tap has to come before the one on the button: once the tutorial has ended, completed is
  // no longer empty and the check would say nothing about the dim.
  world.TapAt(StepWorld::Background());
  EXPECT_TRUE(completed.events.empty()) << "the dim takes a tap beside the button";
  world.Tap(*freePlay->gameObject());
  // One click shows both that the highlighted button still does its normal work and that the
  // background tap did not reach it.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(completed.events.size(), 1u);
}

TEST_F(TutorialScriptsTest, StoppingTheFreePlayTutorialClearsItsDressingWithoutCompletingIt) {
  engine::Button* freePlay = world.MakeButton("Free Play", {0, -300});
  auto* script = AddScript<FreePlayTutorial>();
  script->freePlayButton = freePlay->gameObject();
  script->tutorialDescription = "OFFLINE_PLAY.TITLE";
  ASSERT_TRUE(Start(script));
  world.run.StepFor(500);
  // Asserted before the stop: without it, the checks for a cleared highlight below would also pass
  // for a script that never dressed the stage.
  ASSERT_TRUE(script->IsHighlighted(freePlay->gameObject()));
  world.Service().StopTutorial(script);
  world.run.StepFor(100);
  EXPECT_FALSE(script->IsHighlighted(freePlay->gameObject()));
  EXPECT_FALSE(script->descriptionText->gameObject()->activeInHierarchy());
  EXPECT_EQ(script->ActivePointer(), nullptr);
  EXPECT_TRUE(completed.events.empty());
}

TEST_F(TutorialScriptsTest, TheRiskPagingTutorialWaitsForTheMachineThenEndsOnATapOfItsControl) {
  engine::Button* next = world.MakeButton("Risk Next", {300, -300});
  engine::Button* panel = world.MakeButton("Risk Panel", {0, -500});
  auto* machine = world.stage->gameObject()->AddComponent<StandInMachine>();
  auto* script = AddScript<RiskPagingTutorial>();
  script->machine = machine;
  script->clickTarget = next->gameObject();
  // The pager's panel and its control are lifted by the layout's list; the click step only points.
  script->staticHighlights = {engine::Ref<engine::GameObject>(panel->gameObject()), engine::Ref<engine::GameObject>(next->gameObject())};
  script->tutorialDescription = "OFFLINE_PLAY.TITLE";
  ASSERT_TRUE(Start(script));
  // Twice the 500 that is enough for the highlight once the machine is ready, so its absence here
  // is due to the machine and not to a short wait.
  world.run.StepFor(1000);
  EXPECT_FALSE(script->IsHighlighted(panel->gameObject())) << "a machine not ready keeps it at its first step";
  machine->ready = true;
  world.run.StepFor(500);
  EXPECT_TRUE(script->IsHighlighted(panel->gameObject()));
  EXPECT_NE(script->ActivePointer(), nullptr);
  // The tap goes to the click target, not to the panel, though both are lifted.
  world.Tap(*next->gameObject());
  EXPECT_EQ(completed.events.size(), 1u);
}

}  // namespace
}  // namespace tovak::game
