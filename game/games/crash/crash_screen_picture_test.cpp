// The crash screens as a person sees them, drawn off-screen with the game's pictures: the rocket or the
// plane in flight over its sky with the counter and the cash-out button, and the balloon rising with its
// catch button.

#include <gtest/gtest.h>

#include "engine/render/render_test_util.h"
#include "engine/testing/log_capture.h"
#include "engine/ui/rect_transform.h"
#include "game/games/crash/crash_test_util.h"
#include "game/games/shared/screen_picture_test_util.h"

namespace tovak::game {
namespace {

using engine::render::testing::Picture;
using engine::render::testing::Rgba;

// The rocket app flies its rocket, the plane app its plane: each picture's own accent (the rocket's red fins
// of assets/pictures/rocket.svg, the plane's blue wing tips of plane.svg) inside the flying object's rect,
// and never the other's; the window of both; the cash-out look and the counter.
TEST(CrashScreenPictureTest, TheRocketOrPlaneFliesOverItsSkyWithTheCounterAndTheCashOutButton) {
  struct Case {
    TovakApp app;
    Rgba accent;
    Rgba otherAccent;
  };
  const Rgba fins{232, 80, 58}, wingTips{58, 123, 232};
  for (const Case& c : {Case{TovakApp::Galtrip, fins, wingTips}, Case{TovakApp::Rastle, wingTips, fins}}) {
    SCOPED_TRACE(ToString(c.app));
    engine::testing::LogCapture quiet;  // the start-up's expected warnings
    crash_test::CrashApp app(c.app);
    app.ServeModel(crash_test::StraightModel(9));
    app.Start();
    if (::testing::Test::HasFatalFailure()) return;
    app.run.StepFor(3000);  // the screen's entrance
    ASSERT_TRUE(app.menu->Play(false));
    app.run.StepFor(1500);
    const Picture shot = engine::render::testing::DrawOffscreen(1080, 1920);
    ASSERT_EQ(shot.width, 1080);
    const engine::RectTransform& craft = *app.menu->machine->flyingObjectRect;
    EXPECT_GT(games_test::CountInside(shot, &craft, {71, 180, 240}, 12), 20) << "window";
    EXPECT_GT(games_test::CountInside(shot, &craft, c.accent, 14), 20) << "its own accent";
    EXPECT_EQ(games_test::CountInside(shot, &craft, c.otherAccent, 14), 0) << "the other craft's accent";
    // The orange cash-out look of the play button.
    const auto* play = app.menu->ControlGroup()->playButton->GetComponent<engine::RectTransform>();
    EXPECT_GT(games_test::CountInside(shot, play, {242, 153, 26}, 30), 2000) << "cash-out look";
    EXPECT_EQ(app.menu->machine->GetMultiplierController()->multiplierText->text.back(), 'x');
  }
}

TEST(CrashScreenPictureTest, TheBalloonRisesWithItsCatchButton) {
  engine::testing::LogCapture quiet;
  crash_test::BalloonApp app(TovakApp::Fyndel);
  app.ServeModel(crash_test::StraightModel(9));
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  app.run.StepFor(3000);
  ASSERT_TRUE(app.menu->Play(false));
  app.run.StepFor(1500);
  const Picture shot = engine::render::testing::DrawOffscreen(1080, 1920);
  // The balloon picture's knot (assets/pictures/balloon.svg, tinted by the phase colour) and highlight.
  const engine::RectTransform& balloon = *app.menu->machine->balloonRoot;
  EXPECT_GT(games_test::CountInside(shot, &balloon, {255, 255, 255}, 40), 20) << "highlight";
  const auto* play = app.menu->ControlGroup()->playButton->GetComponent<engine::RectTransform>();
  EXPECT_GT(games_test::CountInside(shot, play, {242, 153, 26}, 30), 2000) << "catch look";
}

}  // namespace
}  // namespace tovak::game
