/*
 * Drags a scroll view with a simulated finger and steps the world's clock to check when the
 * content returns to its start. Each test builds its own Road, drags, then waits for the pause
 * plus the 0.5 s move with some time to spare. StepFor counts milliseconds, while interval is in
 * seconds.
 */
#include "game/shell/scrollviews/scroll_controller.h"

#include <gtest/gtest.h>

#include "engine/input/input_simulator.h"
#include "engine/ui/ui_test_util.h"

namespace tovak::game {
namespace {

// A free view over content twice the screen's size, with the controller on the view's object.
struct Road {
  engine::testing::UiScene ui{1000, 1000};
  engine::ScrollRect* view = nullptr;
  engine::RectTransform* content = nullptr;
  ScrollController* controller = nullptr;

  explicit Road(float interval) {
    engine::Image* viewport =
        engine::testing::ImageElement(ui.world, "View", ui.root->gameObject(), {0, 0, 1000, 1000});
    content = engine::testing::Element(ui.world, "Content", viewport->gameObject(), {0, 0, 2000, 2000});
    view = viewport->gameObject()->AddComponent<engine::ScrollRect>();
    view->content = content;
    // Without inertia or limits, only the finger and the controller's sequence move the content.
    view->inertia = false;
    view->movementType = engine::ScrollRect::MovementType::Unrestricted;
    controller = viewport->gameObject()->AddComponent<ScrollController>();
    controller->scrollRect = view;
    controller->interval = interval;
    ui.world.Step();
  }

  // Returns only after the finger is lifted, so the spring-back has already been started.
  void Drag() {
    engine::InputSimulator finger;
    finger.DragAlong({{500, 500}, {520, 500}, {720, 400}});
    ui.world.StepUntil([&] { return finger.IsIdle(); });
  }
};

TEST(ScrollControllerTest, SpringsBackAfterThePauseAndEndsScrolling) {
  struct Case {
    float interval;
    bool viewEnabledDuringReset;
  };
  for (const Case c : {Case{0.5f, true}, Case{0, false}}) {
    SCOPED_TRACE(c.interval);
    Road road(c.interval);
    road.Drag();
    EXPECT_TRUE(road.controller->IsScrolling());
    EXPECT_NE(road.content->anchoredPosition(), engine::Vector2::zero());
    EXPECT_EQ(road.view->enabled(), c.viewEnabledDuringReset);
    // The pause, 500 ms of movement and 100 ms of margin.
    road.ui.world.StepFor(c.interval * 1000 + 600);
    EXPECT_NEAR(road.content->anchoredPosition().x, 0, 1e-3f);
    EXPECT_NEAR(road.content->anchoredPosition().y, 0, 1e-3f);
    EXPECT_FALSE(road.controller->IsScrolling());
    EXPECT_TRUE(road.view->enabled());
  }
}

TEST(ScrollControllerTest, ADragDuringTheSpringBackStopsItAndKeepsTheFirstStart) {
  Road road(1);
  road.Drag();
  // Still inside the 1 s pause, so the second drag begins with the content displaced; recording
  // that as the start would miss 0 below.
  road.ui.world.StepFor(200);
  road.Drag();  // still scrolling: the spring-back stops, the start stays the first drag's
  road.ui.world.StepFor(1700);
  EXPECT_NEAR(road.content->anchoredPosition().x, 0, 1e-3f);
  EXPECT_FALSE(road.controller->IsScrolling());
}

TEST(ScrollControllerTest, AnImmediateResetSkipsThePauseAndTakesTheCallersCompletion) {
  // A pause of 5 s could not end within the 600 ms stepped below, so arriving in time proves it
  // was skipped.
  Road road(5);
  road.Drag();
  bool moved = false;
  road.controller->ResetToStart(true).OnComplete([&] { moved = true; });
  road.ui.world.StepFor(600);
  EXPECT_TRUE(moved);
  EXPECT_NEAR(road.content->anchoredPosition().x, 0, 1e-3f);
}

}  // namespace
}  // namespace tovak::game
