// The Limbo screen as a person sees it: drawn off-screen during a round, the ball on its spring and the
// big multiplier readout counting.

#include <gtest/gtest.h>

#include "engine/testing/log_capture.h"
#include "game/games/limbo/limbo_app_test_util.h"
#include "game/games/shared/screen_picture_test_util.h"

namespace tovak::game {
namespace {

using engine::render::testing::Picture;
using games_test::CountInside;

TEST(LimboScreenPictureTest, ARoundShowsTheBallOnItsSpringAndTheCounter) {
  engine::testing::LogCapture quiet;  // the start-up's expected warnings
  limbo_test::LimboApp app;
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(app.menu->Play(false));
  app.run.StepFor(500);
  const Picture shot = engine::render::testing::DrawOffscreen(1080, 1920);
  ASSERT_EQ(shot.width, 1080);
  EXPECT_GT(CountInside(shot, app.machine->ball.get(), {255, 115, 51}, 40), 2000) << "the orange ball";
  EXPECT_GT(CountInside(shot, app.machine->spring.get(), {191, 191, 204}, 30), 1000) << "the spring";
  EXPECT_GT(CountInside(shot, app.menu->multiplierController->multiplierText.get(), {255, 255, 255}, 10), 500) << "the readout";
}

}  // namespace
}  // namespace tovak::game
