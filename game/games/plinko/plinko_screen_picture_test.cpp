// The Plinko screen as a person sees it: drawn off-screen, with the game's pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "engine/render/render_test_util.h"
#include "engine/testing/log_capture.h"
#include "engine/ui/rect_transform.h"
#include "game/games/plinko/plinko_main_menu_test_util.h"
#include "game/shell/menus/resource_display.h"

namespace tovak::game {
namespace {

using engine::render::testing::Near;
using engine::render::testing::Picture;
using engine::render::testing::Rgba;

// The balance in the top bar shows the gem picture beside the amount: the picture's own colours (the
// faces of assets/pictures/gem.svg) are drawn inside the balance's rect.
TEST(PlinkoScreenPictureTest, TheBalanceIsDrawnWithTheGemPicture) {
  engine::testing::LogCapture quiet;  // the start-up's expected warnings
  plinko_test::PlinkoApp app(TovakApp::Corvane);
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  app.run.StepFor(3000);  // the screen's entrance: the bar and the board fade and slide in
  auto* balance = app.menu->gameObject()->GetComponentInChildren<GemDisplay>();
  ASSERT_NE(balance, nullptr);
  const std::array<engine::Vector3, 4> corners = balance->GetComponent<engine::RectTransform>()->GetWorldCorners();

  const Picture shot = engine::render::testing::DrawOffscreen(1080, 1920);
  ASSERT_EQ(shot.width, 1080);
  const int x0 = std::max(0, static_cast<int>(corners[0].x)), x1 = std::min(1080, static_cast<int>(corners[2].x));
  const int y0 = std::max(0, static_cast<int>(corners[0].y)), y1 = std::min(1920, static_cast<int>(corners[2].y));
  ASSERT_LT(x0, x1);
  ASSERT_LT(y0, y1);
  const Rgba faces[] = {{22, 136, 208}, {47, 180, 240}, {60, 196, 245}, {166, 239, 255}};
  for (const Rgba& face : faces) {
    int found = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) found += Near(shot.At(x, y), face, 6);
    EXPECT_GT(found, 40) << "the face " << face.r << "," << face.g << "," << face.b;
  }
}

}  // namespace
}  // namespace tovak::game
