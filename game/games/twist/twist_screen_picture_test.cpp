// The Twist screen as a person sees it, drawn off-screen with the game's pictures: the reel with the
// drawn element in its middle cell, the three rings in their elements' colours, their filled share
// growing with a ring's progress, and the SPIN button.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "engine/render/render_test_util.h"
#include "engine/testing/log_capture.h"
#include "engine/ui/rect_transform.h"
#include "game/games/twist/twist_menu_test_util.h"
#include "game/games/twist/twist_menu_layout.h"

namespace tovak::game {
namespace {

using engine::render::testing::Picture;
using engine::render::testing::Rgba;
using twist_test::TwistApp;

bool IsBlue(Rgba c) { return c.b > 150 && c.b - c.r > 60 && c.b - c.g > 20; }
bool IsGreen(Rgba c) { return c.g > 150 && c.g - c.r > 50 && c.g - c.b > 40; }
bool IsRed(Rgba c) { return c.r > 170 && c.r - c.g > 80 && c.r - c.b > 80; }

template <class F>
int CountIn(const Picture& shot, const std::array<engine::Vector3, 4>& corners, F match) {
  int count = 0;
  for (int y = static_cast<int>(corners[0].y) + 2; y < static_cast<int>(corners[2].y) - 2; y += 3)
    for (int x = static_cast<int>(corners[0].x) + 2; x < static_cast<int>(corners[2].x) - 2; x += 3) count += match(shot.At(x, y));
  return count;
}

std::array<engine::Vector3, 4> CornersOf(engine::Component* component) {
  return component->GetComponent<engine::RectTransform>()->GetWorldCorners();
}

TEST(TwistScreenPictureTest, TheReelAndTheRingsShowTheSpin) {
  engine::testing::LogCapture quiet;  // the start-up's expected warnings
  TwistApp app;
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  const auto blueRing = CornersOf(app.machine->rings[0].get());
  const Picture before = engine::render::testing::DrawOffscreen(1080, 1920);
  const int blueBefore = CountIn(before, blueRing, IsBlue);
  EXPECT_GT(blueBefore, 50) << "the earth in the blue ring";
  EXPECT_GT(CountIn(before, CornersOf(app.machine->rings[1].get()), IsGreen), 50);
  EXPECT_GT(CountIn(before, CornersOf(app.machine->rings[2].get()), IsRed), 50);

  app.NextElements({ElementType::Blue, ElementType::Blue, ElementType::Blue});
  for (int i = 0; i < 3; ++i) app.Spin();
  app.ClaimIfOpen();
  const Picture after = engine::render::testing::DrawOffscreen(1080, 1920);
  EXPECT_GT(CountIn(after, blueRing, IsBlue), blueBefore + 200) << "three steps of the ring filled";
  const auto& cells = app.machine->twister->Cells();
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_GT(CountIn(after, CornersOf(cells[1].get()), IsBlue), 100) << "the earth in the reel's middle cell";
}

}  // namespace
}  // namespace tovak::game
