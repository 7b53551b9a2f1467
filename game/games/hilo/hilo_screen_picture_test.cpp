// The Hi-Lo screen as a person sees it: drawn off-screen during a round, the card on the table with its
// rank and the two bet buttons.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "engine/render/render_test_util.h"
#include "engine/testing/log_capture.h"
#include "engine/ui/rect_transform.h"
#include "game/games/hilo/hilo_app_test_util.h"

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

TEST(HiloScreenPictureTest, ARoundShowsTheCardWithItsRankAndTheBetButtons) {
  engine::testing::LogCapture quiet;  // the start-up's expected warnings
  hilo_test::HiloApp app;
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(app.menu->Play(false));
  app.run.StepFor(1000);
  const Picture shot = engine::render::testing::DrawOffscreen(1080, 1920);
  ASSERT_EQ(shot.width, 1080);
  PlayingCard* card = app.machine->CurrentCard();
  ASSERT_NE(card, nullptr);
  EXPECT_GT(CountInside(shot, card, {250, 247, 237}, 16), 40000) << "the card's face";
  const engine::Color suit = card->centerRank->color;
  const Rgba rank{static_cast<uint8_t>(suit.r * 255), static_cast<uint8_t>(suit.g * 255), static_cast<uint8_t>(suit.b * 255)};
  EXPECT_GT(CountInside(shot, card, rank, 40), 300) << "the rank in its suit's colour";
  EXPECT_GT(CountInside(shot, app.menu->ControlGroup()->higherOrSameBetText->transform()->parent()->GetComponent<engine::RectTransform>(),
                        {242, 178, 38}, 40),
            5000)
      << "the higher-or-same button";
}

}  // namespace
}  // namespace tovak::game
