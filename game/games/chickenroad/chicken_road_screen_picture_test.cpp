// The road-crossing screen as a person sees it: drawn off-screen, with the game's pictures.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/render_test_util.h"
#include "engine/testing/log_capture.h"
#include "engine/ui/rect_transform.h"
#include "game/games/chickenroad/chicken_road_test_util.h"
#include "game/games/shared/screen_picture_test_util.h"

namespace tovak::game {
namespace {

using engine::render::testing::Picture;
using engine::render::testing::Rgba;

// On the first lane of a running round: the chicken with its comb and beak (assets/pictures/chicken.svg)
// stands on the road, the crossed lane's plate shows the gold of plate-gained.svg, and the panel shows GO.
TEST(ChickenRoadScreenPictureTest, TheRoadShowsTheChickenItsLanesAndTheControls) {
  engine::testing::LogCapture quiet;
  chicken_road_test::ChickenRoadApp app;
  app.ServeModel(chicken_road_test::RoadModel({1, 1, 1, 1, 1, 1}));
  app.Start();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_TRUE(app.menu->Play(false));
  ASSERT_TRUE(app.StepUntilState(ChickenRoadMachine::GameState::Idle));
  app.run.StepFor(1000);

  const Picture shot = engine::render::testing::DrawOffscreen(1080, 1920);
  ASSERT_EQ(shot.width, 1080);
  const auto chicken = games_test::CountEachInside(shot, app.machine->ActiveCharacter()->rectTransform.get(), {{232, 49, 42}, {242, 165, 22}, {34, 34, 34}}, 6);
  EXPECT_GT(chicken[0], 40) << "the comb";
  EXPECT_GT(chicken[1], 40) << "the beak and legs";
  EXPECT_GT(chicken[2], 10) << "the eye";
  const auto plate = games_test::CountEachInside(shot, app.machine->ActiveLanes()[0]->multiplierImage->rectTransform(), {{154, 98, 12}}, 8);
  EXPECT_GT(plate[0], 40) << "the crossed lane's gold plate rim";
  auto* panel = app.menu->ControlGroup();
  EXPECT_TRUE(panel->goCanvasGroup->gameObject()->activeInHierarchy());
  const auto lane = games_test::CountEachInside(shot, engine::AsRectTransform(app.machine->ActiveLanes()[1]->transform()), {{92, 97, 107}}, 10);
  EXPECT_GT(lane[0], 5000) << "the asphalt of the next lane";
}

}  // namespace
}  // namespace tovak::game
