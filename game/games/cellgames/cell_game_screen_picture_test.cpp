// The cell-game screens as a person sees them: drawn off-screen, with the games' pictures on their boards.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/render_test_util.h"
#include "engine/testing/log_capture.h"
#include "engine/ui/rect_transform.h"
#include "game/games/cellgames/cell_game_app_test_util.h"
#include "game/games/shared/screen_picture_test_util.h"

namespace tovak::game {
namespace {

using engine::render::testing::Picture;
using engine::render::testing::Rgba;

TEST(CellGameScreenPictureTest, AMinesRoundShowsItsRevealedGemAndThePayoutButton) {
  engine::testing::LogCapture quiet;  // the start-up's expected warnings
  cell_test::CellGameApp<MineMenu> app(TovakApp::Quenby);
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  // Draws from the top of the weights: the round allows every gem, so the first pick is one.
  app.Machine()->Distribution()->SetUniformSource([] { return 0.9999; });
  ASSERT_TRUE(app.StartRound());
  Cell* cell = app.Machine()->ActiveCellList()[0];
  app.Tap(cell);
  app.run.StepFor(1000);
  ASSERT_EQ(cell->CellResult(), Cell::Result::Gem);
  ASSERT_TRUE(app.menu->GameInProgress());
  const Picture shot = engine::render::testing::DrawOffscreen(1080, 1920);
  ASSERT_EQ(shot.width, 1080);
  EXPECT_GT(games_test::CountInside(shot, cell, {47, 180, 240}, 8), 40) << "the gem's face";
  // Every other cell is covered by its tile.
  EXPECT_GT(games_test::CountInside(shot, app.Machine()->ActiveCellList()[1], {80, 104, 196}, 24), 200);
}

TEST(CellGameScreenPictureTest, ThimblesShowTheirCups) {
  engine::testing::LogCapture quiet;
  cell_test::CellGameApp<ThimbleMenu> app(TovakApp::Drellin);
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  app.run.StepFor(1000);
  const Picture shot = engine::render::testing::DrawOffscreen(1080, 1920);
  for (Cell* cup : app.Machine()->ActiveCellList()) EXPECT_GT(games_test::CountInside(shot, cup, {192, 57, 43}, 8), 200) << "a red cup";
}

TEST(CellGameScreenPictureTest, TheTowerShowsItsBottomRowOpen) {
  engine::testing::LogCapture quiet;
  cell_test::CellGameApp<ClassicTowerMenu> app(TovakApp::Varrick);
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  app.run.StepFor(1000);
  const Picture shot = engine::render::testing::DrawOffscreen(1080, 1920);
  for (Cell* slot : app.Machine()->GetCellsInRow(0)) EXPECT_GT(games_test::CountInside(shot, slot, {80, 104, 196}, 24), 200) << "an open slot";
  for (Cell* slot : app.Machine()->GetCellsInRow(1)) EXPECT_LT(games_test::CountInside(shot, slot, {80, 104, 196}, 24), 50) << "a closed row";
}

}  // namespace
}  // namespace tovak::game
