// The tower-block screen as a person sees it: drawn off-screen, with the game's pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "engine/render/render_test_util.h"
#include "engine/testing/log_capture.h"
#include "engine/ui/rect_transform.h"
#include "game/games/towerblock/tower_block_test_util.h"

namespace tovak::game {
namespace {

using engine::render::testing::Near;
using engine::render::testing::Picture;
using engine::render::testing::Rgba;

// Pixels inside `rect` near one of the colours, each counted per colour.
std::vector<int> Count(const Picture& shot, const engine::RectTransform* rect, const std::vector<Rgba>& colours, int tolerance = 8) {
  const std::array<engine::Vector3, 4> corners = rect->GetWorldCorners();
  const int x0 = std::max(0, static_cast<int>(corners[0].x)), x1 = std::min(shot.width, static_cast<int>(corners[2].x));
  const int y0 = std::max(0, static_cast<int>(corners[0].y)), y1 = std::min(shot.height, static_cast<int>(corners[2].y));
  std::vector<int> found(colours.size(), 0);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      for (size_t i = 0; i < colours.size(); ++i) found[i] += Near(shot.At(x, y), colours[i], tolerance);
  return found;
}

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
  const auto landed = Count(shot, blocks->TopObject(), {{181, 84, 60}, {255, 224, 138}});
  EXPECT_GT(landed[0], 2000) << "the bricks of the top block";
  EXPECT_GT(landed[1], 500) << "its lit windows";
  const auto hanging = Count(shot, blocks->CurrentBlock()->Rect(), {{181, 84, 60}});
  EXPECT_GT(hanging[0], 2000) << "the next block on the crane";
  const auto hook = Count(shot, engine::AsRectTransform(app.machine->craneController->craneHook.get()), {{242, 181, 29}});
  EXPECT_GT(hook[0], 300) << "the crane's hook";
  auto* panel = app.menu->ControlGroup();
  EXPECT_TRUE(panel->goCanvasGroup->gameObject()->activeInHierarchy());
  EXPECT_EQ(app.machine->multiplierScroll->currentMultiplier->Text()->text, "X2");
}

}  // namespace
}  // namespace tovak::game
