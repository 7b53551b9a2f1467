// The Limbo screen as a person sees it: drawn off-screen during a round, the ball on its spring and the
// big multiplier readout counting.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "engine/render/render_test_util.h"
#include "engine/testing/log_capture.h"
#include "engine/ui/rect_transform.h"
#include "game/games/limbo/limbo_app_test_util.h"

namespace tovak::game {
namespace {

using engine::render::testing::Near;
using engine::render::testing::Picture;
using engine::render::testing::Rgba;

int CountInside(const Picture& shot, const engine::Component* component, Rgba colour, int tolerance) {
  const std::array<engine::Vector3, 4> corners = component->GetComponent<engine::RectTransform>()->GetWorldCorners();
  const int x0 = std::max(0, static_cast<int>(corners[0].x)), x1 = std::min(shot.width, static_cast<int>(corners[2].x));
  const int y0 = std::max(0, static_cast<int>(corners[0].y)), y1 = std::min(shot.height, static_cast<int>(corners[2].y));
  int found = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) found += Near(shot.At(x, y), colour, tolerance);
  return found;
}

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
