#include "game/shell/widgets/small_ui_components.h"

#include <gtest/gtest.h>

#include "engine/input/input_simulator.h"
#include "engine/ui/ui_test_util.h"

namespace tovak::game {
namespace {

TEST(NoWheelScrollRectTest, TheWheelDoesNotScrollButADragDoes) {
  engine::testing::UiScene ui{1000, 1000};
  engine::Image* viewport = engine::testing::ImageElement(ui.world, "View", ui.root->gameObject(), {0, 0, 1000, 1000});
  engine::RectTransform* content =
      engine::testing::Element(ui.world, "Content", viewport->gameObject(), {0, 0, 1000, 3000});
  auto* view = viewport->gameObject()->AddComponent<NoWheelScrollRect>();
  view->content = content;
  view->horizontal = false;
  view->inertia = false;
  view->movementType = engine::ScrollRect::MovementType::Unrestricted;
  ui.world.Step();
  engine::InputSimulator finger;
  finger.Scroll({500, 500}, {0, 5});
  ui.world.StepUntil([&] { return finger.IsIdle(); });
  ui.world.Step();
  EXPECT_EQ(content->anchoredPosition().y, 0);
  finger.DragAlong({{500, 500}, {500, 520}, {500, 720}});
  ui.world.StepUntil([&] { return finger.IsIdle(); });
  EXPECT_NEAR(content->anchoredPosition().y, 200, 1e-3f);
}

// What takes the drag on a slider's object (the slider itself in a layout).
class DragSink final : public engine::Behaviour, public engine::IDragHandler {
 public:
  void OnDrag(engine::PointerEventData& /*eventData*/) override {}
};

TEST(SliderEventRelayTest, ReportsTheEndOfADragToItsSubscribers) {
  engine::testing::UiScene ui{1000, 1000};
  engine::Image* handle =
      engine::testing::ImageElement(ui.world, "Handle", ui.root->gameObject(), {400, 400, 200, 200});
  handle->gameObject()->AddComponent<DragSink>();
  auto* relay = handle->gameObject()->AddComponent<SliderEventRelay>();
  int released = 0;
  engine::Subscription subscription = relay->OnHandleReleased.Subscribe([&] { ++released; });
  ui.world.Step();
  engine::InputSimulator finger;
  finger.DragAlong({{500, 500}, {520, 500}, {560, 500}});
  ui.world.StepUntil([&] { return finger.IsIdle(); });
  EXPECT_EQ(released, 1);
}

}  // namespace
}  // namespace tovak::game
