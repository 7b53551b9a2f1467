// The scratch screen as a person sees it, drawn off-screen with the game's pictures: the golden card with
// the silver foil over its cells, and where a finger scratched the foil away, the cells beneath.
#include <gtest/gtest.h>

#include <array>

#include "engine/render/render_test_util.h"
#include "engine/testing/log_capture.h"
#include "engine/ui/rect_transform.h"
#include "game/games/scratch/scratch_menu_test_util.h"

namespace tovak::game {
namespace {

using engine::render::testing::Picture;
using engine::render::testing::Rgba;

bool IsFoil(Rgba c) { return c.r > 140 && c.r < 245 && std::abs(c.r - c.g) < 16 && std::abs(c.g - c.b) < 20; }
bool IsCellFace(Rgba c) { return c.r > 180 && c.g > 170 && c.b > 140 && c.r - c.b > 10 && c.r - c.b < 60; }
bool IsGold(Rgba c) { return c.r > 200 && c.g > 140 && c.b < 150 && c.r - c.b > 90; }

struct Counts {
  int foil = 0, face = 0, gold = 0;
};

Counts CountIn(const Picture& shot, const std::array<engine::Vector3, 4>& corners) {
  Counts counts;
  for (int y = static_cast<int>(corners[0].y) + 4; y < static_cast<int>(corners[2].y) - 4; y += 3)
    for (int x = static_cast<int>(corners[0].x) + 4; x < static_cast<int>(corners[2].x) - 4; x += 3) {
      const Rgba c = shot.At(x, y);
      counts.foil += IsFoil(c);
      counts.face += IsCellFace(c);
      counts.gold += IsGold(c);
    }
  return counts;
}

TEST(ScratchScreenPictureTest, TheFoilCoversTheCardUntilAFingerScratchesItAway) {
  engine::testing::LogCapture quiet;  // the start-up's expected warnings
  scratch_test::ScratchApp app;
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  app.run.StepFor(2000);
  TovakScratchCard* card = app.Card();
  ASSERT_NE(card, nullptr);
  const auto surface = card->ScratchMask()->MyRect()->GetWorldCorners();
  const auto whole = card->MyRect()->GetWorldCorners();

  Picture shot = engine::render::testing::DrawOffscreen(1080, 1920);
  ASSERT_EQ(shot.width, 1080);
  const Counts covered = CountIn(shot, surface);
  const int samples = ((static_cast<int>(surface[2].x - surface[0].x) - 8) / 3) * ((static_cast<int>(surface[2].y - surface[0].y) - 8) / 3);
  EXPECT_GT(covered.foil, samples * 8 / 10) << "the foil over the cells";
  EXPECT_LT(covered.face, samples / 50);
  EXPECT_GT(CountIn(shot, whole).gold, samples / 20) << "the golden card around the foil";

  // The top third scratched by hand: the cells of the top row show through.
  scratch_test::ScratchByHand(*card, 0.3f);
  app.run.Step();
  shot = engine::render::testing::DrawOffscreen(1080, 1920);
  std::array<engine::Vector3, 4> top = surface;
  top[0].y = surface[2].y - (surface[2].y - surface[0].y) * 0.3f;
  const Counts scratched = CountIn(shot, top);
  EXPECT_GT(scratched.face, 200) << "the cells' faces under the scratched foil";
  EXPECT_LT(scratched.foil, covered.foil / 5);
}

}  // namespace
}  // namespace tovak::game
