// The road-crossing tutorials on the started app, completed by scripted input: the iron-hay tutorial ends
// only on the video its golden hay's own button asked for, and the risk choice on a click of a risk button.

#include "game/games/chickenroad/road_crossing_tutorials.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/input/input_script.h"
#include "engine/testing/log_capture.h"
#include "engine/ui/input_script_player.h"
#include "game/games/chickenroad/chicken_road_test_util.h"
#include "game/tutorial/tutorial_events.h"

namespace tovak::game {
namespace {

using chicken_road_test::ChickenRoadApp;
using chicken_road_test::RoadModel;
using GameState = ChickenRoadMachine::GameState;

// Records the types of the tutorials that complete while it is subscribed, in order. The handler
// captures this, so the object must stay where it was made. Make it before the step that should
// complete a tutorial, since earlier completions are not seen.
struct Completed {
  Completed() {
    subscription = EventBus::Instance().Get<TutorialCompletedEvent>().Subscribe([this](const TutorialCompletedEvent& e) {
      if (e.Tutorial) types.push_back(e.Tutorial->TutorialType());
    });
  }
  std::vector<TutorialType> types;
  engine::Subscription subscription;
};

// Runs an input script on the app, stepping frames until the player has finished; false means that
// maxFrames passed first. The text must be a valid script, as the parsed result is used directly.
bool Play(const std::string& text, ChickenRoadApp& app, int maxFrames = 600) {
  engine::InputScriptPlayer player(*engine::InputScript::Parse(text).script);
  player.Start();
  return app.run.StepUntil([&] { return player.IsFinished(); }, maxFrames);
}

TEST(ChickenRoadIronHayTutorialTest, ATapOnTheHayAndItsOwnVideoCompleteItAndBuyTheHay) {
  engine::testing::LogCapture quiet;
  ChickenRoadApp app;
  app.ServeModel(RoadModel({1, 0, 1}, 2, 0, 1));
  app.EnableTutorials({static_cast<int32_t>(kChickenRoadIronHayTutorial)});
  app.Start();
  // A fatal assertion inside a helper leaves only that helper, so the test has to stop itself
  // here.
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  Completed completed;
  auto* tutorial = app.menu->gameObject()->GetComponentInChildren<ChickenRoadIronHayTutorial>();
  ASSERT_NE(tutorial, nullptr);

  ASSERT_TRUE(app.menu->Play(false));
  ASSERT_TRUE(app.StepUntilState(GameState::Idle));
  // One more frame after Idle lets the tutorial start and choose its lane before TargetLane() is
  // read.
  app.run.Step();
  Lane* next = app.machine->ActiveLanes()[1];
  ASSERT_EQ(tutorial->TargetLane(), next) << "offered for the lane ahead when its hay is ready";
  EXPECT_EQ(next->CurrentGoldenHayState(), Lane::GoldenHayState::Tutorial);
  // A video of the place that the hay's button did not ask for, or that failed, completes nothing.
  Raise(RewardedVideoCompleteEvent(RewardedVideoShowCompleteArgs(StatusCode::Success, "chicken_road_golden_hay")));
  // Invoking the button's own event needs no open request, so here the failed status alone keeps
  // the tutorial waiting.
  next->goldenHayButton->VideoCompleted.Invoke(RewardedVideoShowCompleteArgs(StatusCode::UnknownError, "chicken_road_golden_hay"));
  // Gives a wait that was wrongly met the time to finish and show up in the list.
  app.run.StepFor(500);
  EXPECT_TRUE(completed.types.empty());

  // The player taps the hay; the ad policy then reports that place's video as watched.
  ASSERT_TRUE(Play("tap \"Golden Hay\"\nwait 2\n", app));
  // The request has to be open before the message below: the same success raised earlier, without
  // a request, completed nothing.
  ASSERT_TRUE(next->goldenHayButton->AdRequestInProgress()) << "the tap reached the hay's own button";
  Raise(RewardedVideoCompleteEvent(RewardedVideoShowCompleteArgs(StatusCode::Success, "chicken_road_golden_hay")));
  app.run.StepFor(500);
  ASSERT_EQ(completed.types, std::vector<TutorialType>{kChickenRoadIronHayTutorial});
  EXPECT_EQ(next->CurrentGoldenHayState(), Lane::GoldenHayState::Active) << "the video bought the hay";
  app.menu->OnMoveButtonClick();
  ASSERT_TRUE(app.StepUntilState(GameState::Idle, 120)) << "the bought hay protects the deadly lane";
}

TEST(ChickenRoadIronHayTutorialTest, StoppedBeforeTheVideoTheHayIsOfferedAgain) {
  engine::testing::LogCapture quiet;
  ChickenRoadApp app;
  app.ServeModel(RoadModel({1, 0, 1}, 2, 0, 1));
  app.EnableTutorials({static_cast<int32_t>(kChickenRoadIronHayTutorial)});
  app.Start();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  auto* tutorial = app.menu->gameObject()->GetComponentInChildren<ChickenRoadIronHayTutorial>();
  ASSERT_TRUE(app.menu->Play(false));
  ASSERT_TRUE(app.StepUntilState(GameState::Idle));
  app.run.Step();
  ASSERT_NE(tutorial->TargetLane(), nullptr);
  // No video has come, so StopTutorial() finds its flag false and the lane still in the Tutorial
  // state, and puts it back to Ready. It keeps the target lane, which lets the next line read the
  // state.
  tutorial->TutorialService()->StopTutorial(tutorial, false);
  EXPECT_EQ(tutorial->TargetLane()->CurrentGoldenHayState(), Lane::GoldenHayState::Ready);
}

TEST(ChickenRiskSelectionTutorialTest, ATapOnARiskButtonCompletesIt) {
  engine::testing::LogCapture quiet;
  ChickenRoadApp app;
  app.EnableTutorials({static_cast<int32_t>(TutorialType::RiskSelection)});
  app.Start();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  Completed completed;
  auto* tutorial = app.menu->gameObject()->GetComponentInChildren<ChickenRiskSelectionTutorial>();
  ASSERT_NE(tutorial, nullptr);
  // Looked up before the tutorial is shown: the started app already has a road with enough plates.
  EXPECT_EQ(tutorial->MultipliersToHighlight().size(), 3u);
  ASSERT_NE(tutorial->Target(), nullptr);
  app.menu->TryShowTutorial();
  app.run.StepFor(500);
  // A running routine shows that the tutorial has started and not yet ended, so the tap below is
  // what completes it.
  ASSERT_TRUE(tutorial->IsRoutineRunning());
  // The script finds the button by its name, so the tap follows whichever one Target() picks.
  ASSERT_TRUE(Play("tap \"" + tutorial->Target()->name() + "\"\nwait 1s\n", app));
  EXPECT_EQ(completed.types, std::vector<TutorialType>{TutorialType::RiskSelection});
}

}  // namespace
}  // namespace tovak::game
