// The penalty play tutorial in the started app: the shoot points pulse until one is tapped, the shot plays
// without the overlay, then the play button is pointed at with the shoot points deaf; a scripted input
// completes it and leaves the shoot points taking input. Stopping it mid-way and restarting it clear what
// it had seen.

#include "game/games/penaltyshoot/penalty_play_tutorial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/input/input_script.h"
#include "engine/testing/log_capture.h"
#include "engine/ui/input_script_player.h"
#include "game/foundation/events/event_bus.h"
#include "game/games/penaltyshoot/penalty_menu_layout.h"
#include "game/games/penaltyshoot/penalty_test_app.h"
#include "game/tutorial/tutorial_controller.h"
#include "game/tutorial/tutorial_overlay.h"
#include "game/tutorial/tutorial_test_util.h"
#include "game/tutorial/tutorial_utils.h"

namespace tovak::game {
namespace {

class PenaltyPlayTutorialTest : public ::testing::Test {
 protected:
  // The app with the play tutorial switched on, until the tutorial runs.
  void StartWithTheTutorial() {
    app_.run.server->SetValue("tutorials", nlohmann::json{{"tutorials_data", {tutorial_test::Entry(TutorialType::Play, true)}}}.dump());
    tutorial_test::RegisterPlainPointerTemplates();
    app_.Start([&](ShellScene& built) { overlay_ = BuildTutorialOverlay(built.canvas->gameObject()); });
    if (::testing::Test::HasFatalFailure()) return;
    tutorial_ = app_.menu->gameObject()->GetComponentInChildren<PenaltyShootPlayTutorial>();
    ASSERT_NE(tutorial_, nullptr);
    group_ = tutorial_->shootPointCanvasGroup.get();
    ASSERT_NE(group_, nullptr);
    // The screen's tutorial start, as its automatic popups ask for it.
    if (overlay_.controller->CurrentTutorial() != tutorial_) {
      EXPECT_TRUE(app_.menu->TryShowTutorial().first);
    }
    ASSERT_TRUE(app_.run.StepUntil([&] { return overlay_.controller->CurrentTutorial() == tutorial_; }, 900));
  }

  void Play(const std::string& script) {
    auto parsed = engine::InputScript::Parse(script);
    ASSERT_TRUE(parsed.script) << parsed.error;
    engine::InputScriptPlayer player(*parsed.script);
    player.Start();
    ASSERT_TRUE(app_.run.StepUntil([&] { return player.IsFinished(); }, 1200));
  }

  float Dim() const { return overlay_.controller->background->color.a; }

  engine::testing::LogCapture quiet_;  // the start-up's expected warnings
  penalty_test::PenaltyApp app_;
  TutorialOverlay overlay_;
  PenaltyShootPlayTutorial* tutorial_ = nullptr;
  engine::CanvasGroup* group_ = nullptr;
};

TEST_F(PenaltyPlayTutorialTest, AScriptedTapOnAShootPointThenOnPlayCompletesIt) {
  StartWithTheTutorial();
  if (::testing::Test::HasFatalFailure()) return;
  const std::string target = app_.menu->machine->PointsInPlay().front()->gameObject()->name();
  app_.run.StepFor(700);  // into the pulse
  EXPECT_TRUE(tutorial_->IsHighlighted(app_.menu->machine->gameObject()));
  EXPECT_TRUE(tutorial_->descriptionText->gameObject()->activeSelf());
  EXPECT_TRUE(tutorial_->IsPulsing());
  EXPECT_LT(group_->alpha, 1) << "the shoot points pulse";
  EXPECT_GT(Dim(), 0.5f);
  const int64_t plays = app_.menu->Account()->TotalPlayCount();

  Play("wait 0.2s\ntap \"" + target + "\"\nwait 0.1s\n");
  EXPECT_TRUE(tutorial_->ShootRequested());
  EXPECT_FALSE(tutorial_->IsPulsing());
  EXPECT_FALSE(tutorial_->IsHighlighted(app_.menu->machine->gameObject()));
  EXPECT_FALSE(tutorial_->descriptionText->gameObject()->activeSelf());
  EXPECT_EQ(Dim(), 0) << "the shot plays without the overlay";

  ASSERT_TRUE(app_.run.StepUntil([&] { return tutorial_->GameFinished(); }, 600));
  app_.run.StepFor(500);
  EXPECT_FALSE(group_->interactable) << "only the play button is offered now";
  EXPECT_TRUE(tutorial_->descriptionText->gameObject()->activeSelf());
  EXPECT_GT(Dim(), 0.9f);
  EXPECT_TRUE(app_.menu->IsMachineReady());

  Play("wait 0.2s\ntap \"" + std::string(kPenaltyPlayButtonName) + "\"\nwait 0.2s\n");
  app_.AwaitShot();
  EXPECT_FALSE(overlay_.controller->IsTutorialActive());
  const auto& done = TutorialUtils::Account()->TutorialProgression().CompletedTutorials;
  EXPECT_NE(std::find(done.begin(), done.end(), TutorialType::Play), done.end());
  EXPECT_TRUE(group_->interactable);
  EXPECT_EQ(group_->alpha, 1);
  EXPECT_EQ(app_.menu->Account()->TotalPlayCount() - plays, 2) << "the tapped shot and the random one";
}

TEST_F(PenaltyPlayTutorialTest, StoppingDuringThePulseRestoresTheShootPointsAndARestartForgetsEarlierShots) {
  StartWithTheTutorial();
  if (::testing::Test::HasFatalFailure()) return;
  app_.run.StepFor(700);
  ASSERT_LT(group_->alpha, 1);
  overlay_.controller->StopTutorial(tutorial_, false);
  EXPECT_EQ(group_->alpha, 1);
  EXPECT_TRUE(group_->interactable);
  EXPECT_FALSE(tutorial_->IsPulsing());
  app_.run.StepFor(1000);
  EXPECT_EQ(group_->alpha, 1) << "the pulse is gone";

  // A shot request and a round's end while it is not running are not counted by the next run.
  Raise(PenaltyShootRequestEvent(app_.menu->machine->PointsInPlay().front()));
  Raise(FinishEvent(0, 0, 1));
  EXPECT_TRUE(tutorial_->ShootRequested());
  tutorial_->StartTutorial();
  EXPECT_FALSE(tutorial_->ShootRequested());
  EXPECT_FALSE(tutorial_->GameFinished());
  overlay_.controller->StopTutorial(tutorial_, false);
}

}  // namespace
}  // namespace tovak::game
