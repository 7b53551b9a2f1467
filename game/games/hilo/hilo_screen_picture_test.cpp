// The Hi-Lo screen as a person sees it: drawn off-screen during a round, the card on the table with its
// rank and the two bet buttons.

#include <gtest/gtest.h>

#include "engine/testing/log_capture.h"
#include "game/games/hilo/hilo_app_test_util.h"
#include "game/games/shared/screen_picture_test_util.h"

namespace tovak::game {
namespace {

using engine::render::testing::Picture;
using games_test::CountInside;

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
  const engine::render::testing::Rgba rank{static_cast<uint8_t>(suit.r * 255), static_cast<uint8_t>(suit.g * 255), static_cast<uint8_t>(suit.b * 255)};
  EXPECT_GT(CountInside(shot, card, rank, 40), 300) << "the rank in its suit's colour";
  EXPECT_GT(CountInside(shot, app.menu->ControlGroup()->higherOrSameBetText->transform()->parent()->GetComponent<engine::RectTransform>(),
                        {242, 178, 38}, 40),
            5000)
      << "the higher-or-same button";
}

}  // namespace
}  // namespace tovak::game
