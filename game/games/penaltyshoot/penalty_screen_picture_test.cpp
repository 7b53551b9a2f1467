// The penalty screen as a person sees it, drawn off-screen with the game's pictures: the goal's targets in
// their colour, the white football on the penalty spot, and the net's textured mesh between the posts (its
// white cords with the pitch showing through the gaps).
#include <gtest/gtest.h>

#include <array>

#include "engine/render/render_test_util.h"
#include "engine/testing/log_capture.h"
#include "engine/ui/rect_transform.h"
#include "game/games/penaltyshoot/penalty_test_app.h"

namespace tovak::game {
namespace {

using engine::render::testing::Picture;
using engine::render::testing::Rgba;

int CountIn(const Picture& shot, const std::array<engine::Vector3, 4>& corners, bool (*match)(Rgba)) {
  int count = 0;
  for (int y = static_cast<int>(corners[0].y) + 2; y < static_cast<int>(corners[2].y) - 2; y += 2)
    for (int x = static_cast<int>(corners[0].x) + 2; x < static_cast<int>(corners[2].x) - 2; x += 2) count += match(shot.At(x, y));
  return count;
}

bool IsWhite(Rgba c) { return c.r > 230 && c.g > 230 && c.b > 230; }
bool IsDark(Rgba c) { return c.r < 60 && c.g < 60 && c.b < 60; }
bool IsTargetYellow(Rgba c) { return c.r > 120 && c.g > 110 && c.b < 110 && c.r - c.b > 50; }

TEST(PenaltyScreenPictureTest, TheGoalShowsItsTargetsAndTheBallOnTheSpot) {
  engine::testing::LogCapture quiet;  // the start-up's expected warnings
  penalty_test::PenaltyApp app;
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  Picture shot = engine::render::testing::DrawOffscreen(1080, 1920);
  ASSERT_EQ(shot.width, 1080);
  const auto ball = app.menu->machine->ball->GetWorldCorners();
  EXPECT_GT(CountIn(shot, ball, &IsWhite), 200) << "the ball's white";
  EXPECT_GT(CountIn(shot, ball, &IsDark), 60) << "its dark patches";
  for (ShootPoint* point : app.menu->machine->PointsInPlay()) {
    const auto corners = point->GetComponent<engine::RectTransform>()->GetWorldCorners();
    EXPECT_GT(CountIn(shot, corners, &IsTargetYellow), 300) << point->gameObject()->name();
  }
  // A corner of the net clear of the targets, the keeper, the posts and the floor.
  GoalNetSimulation* net = app.menu->machine->ballFlight->goalkeeperNet.get();
  ASSERT_NE(net, nullptr);
  ASSERT_NE(net->mainTexture(), nullptr);
  const engine::Vector3 low = net->NetLocalToWorld({-435, -210}), high = net->NetLocalToWorld({-285, -185});
  int cords = 0, gaps = 0, samples = 0;
  for (int y = static_cast<int>(low.y); y < static_cast<int>(high.y); ++y)
    for (int x = static_cast<int>(low.x); x < static_cast<int>(high.x); ++x) {
      const Rgba c = shot.At(x, y);
      cords += c.r > 170 && c.g > 170 && c.b > 170;
      gaps += c.g > c.r + 40 && c.g > c.b + 40;  // the pitch's green
      ++samples;
    }
  ASSERT_GT(samples, 1000);
  EXPECT_GT(cords, samples / 20) << "the net's cords";
  EXPECT_GT(gaps, samples / 3) << "the pitch through the mesh";
}

}  // namespace
}  // namespace tovak::game
