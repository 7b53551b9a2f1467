// The tower-block screen as a person sees it: drawn off-screen, with the game's pictures.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/render_test_util.h"
#include "engine/testing/log_capture.h"
#include "engine/ui/rect_transform.h"
#include "game/games/shared/screen_picture_test_util.h"
#include "game/games/towerblock/tower_block_test_util.h"

namespace tovak::game {
namespace {

using engine::render::testing::Picture;
using engine::render::testing::Rgba;

// Two blocks into a round: the landed blocks show the bricks and lit windows of tower-block.svg, the
// next block hangs from the crane's yellow hook (crane-hook.svg), and the panel shows DROP.
TEST(TowerBlockScreenPictureTest, TheBoardShowsTheTowerTheCraneAndTheControls) {
  engine::testing::LogCapture quiet;
  tower_block_test::TowerBlockApp app;
  app.ServeModel(tower_block_test::TowerModel({1, 1, 1, 1, 1, 1}));
  app.Start();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_TRUE(app.menu->Play(false));
  ASSERT_TRUE(app.StepUntilState(TowerBlockMachine::GameState::Idle));
  app.menu->OnDropButtonClick();
  ASSERT_TRUE(app.StepUntilState(TowerBlockMachine::GameState::Idle));
  app.run.StepFor(500);

  const Picture shot = engine::render::testing::DrawOffscreen(1080, 1920);
  ASSERT_EQ(shot.width, 1080);
  BlockManager* blocks = app.machine->blockManager.get();
  ASSERT_EQ(blocks->TowerHeight(), 2);
  const auto landed = games_test::CountEachInside(shot, blocks->TopObject(), {{181, 84, 60}, {255, 224, 138}}, 8);
  EXPECT_GT(landed[0], 2000) << "the bricks of the top block";
  EXPECT_GT(landed[1], 500) << "its lit windows";
  const auto hanging = games_test::CountEachInside(shot, blocks->CurrentBlock()->Rect(), {{181, 84, 60}}, 8);
  EXPECT_GT(hanging[0], 2000) << "the next block on the crane";
  const auto hook = games_test::CountEachInside(shot, engine::AsRectTransform(app.machine->craneController->craneHook.get()), {{242, 181, 29}}, 8);
  EXPECT_GT(hook[0], 300) << "the crane's hook";
  auto* panel = app.menu->ControlGroup();
  EXPECT_TRUE(panel->goCanvasGroup->gameObject()->activeInHierarchy());
  EXPECT_EQ(app.machine->multiplierScroll->currentMultiplier->Text()->text, "X2");
}

}  // namespace
}  // namespace tovak::game
