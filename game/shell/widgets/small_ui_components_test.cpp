/*
 * Plays simulated wheel, finger and mouse input against a scroll view and a slider, then checks
 * the resulting positions, values and release counts. The slider tests share one screen: Watch
 * places a relay and counts its releases, and Finish runs frames until the queued input has been
 * played. Input is queued first and takes effect only as the world steps, so each expectation
 * follows such a run.
 */
#include "game/shell/widgets/small_ui_components.h"

#include <gtest/gtest.h>

#include "engine/input/input_simulator.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_input.h"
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
  // Without inertia or movement limits, the content's final position depends on the drag alone.
  view->inertia = false;
  view->movementType = engine::ScrollRect::MovementType::Unrestricted;
  ui.world.Step();
  engine::InputSimulator finger;
  finger.Scroll({500, 500}, {0, 5});
  ui.world.StepUntil([&] { return finger.IsIdle(); });
  ui.world.Step();
  EXPECT_EQ(content->anchoredPosition().y, 0);
  // The finger travels 220 pixels, but the content moves 200: the stretch up to 520 only starts
  // the drag, and the content follows from there to 720.
  finger.DragAlong({{500, 500}, {500, 520}, {500, 720}});
  ui.world.StepUntil([&] { return finger.IsIdle(); });
  EXPECT_NEAR(content->anchoredPosition().y, 200, 1e-3f);
}

// What takes the drag of an object outside any slider.
class DragSink final : public engine::Behaviour, public engine::IDragHandler {
 public:
  // Empty, because the relay looks at which object a pointer holds and not at how far it moves.
  void OnDrag(engine::PointerEventData& /*eventData*/) override {}
};

// A slider across the middle of the screen (x 100 to 900) with a handle on its first step; a relay on the
// handle or on the slider's own object, as a layout may place it.
struct SliderScreen {
  // Builds the handle inside a slide area stretched over the track, then runs one frame so the
  // slider is in place before any input.
  SliderScreen() {
    engine::Image* track = engine::testing::ImageElement(ui.world, "Slider", ui.root->gameObject(), {100, 450, 800, 100});
    slider = track->gameObject()->AddComponent<engine::Slider>();
    // Whole numbers from 0 to 4 over 800 pixels put the steps 200 pixels apart.
    slider->SetMaxValue(4);
    slider->SetWholeNumbers(true);
    engine::RectTransform* area = engine::testing::Element(ui.world, "SlideArea", track->gameObject(), {0, 0, 800, 100});
    area->SetAnchorMax({1, 1});
    area->SetSizeDelta({0, 0});
    handle = engine::testing::ImageElement(ui.world, "Handle", area->gameObject(), {0, 0, 60, 100})->gameObject();
    slider->handleRect = handle->GetComponent<engine::RectTransform>();
    outside = engine::testing::ImageElement(ui.world, "Elsewhere", ui.root->gameObject(), {100, 100, 200, 200})->gameObject();
    ui.world.Step();
  }
  // Adds a relay to the given object and counts its reports in released. The step lets the relay
  // run a frame before any input arrives.
  int Watch(engine::GameObject* where) {
    auto* relay = where->AddComponent<SliderEventRelay>();
    subscription = relay->OnHandleReleased.Subscribe([this] { ++released; });
    ui.world.Step();
    return released;
  }
  // Idle means the queued input has been played, not that the finger is up: the drag test is still
  // holding the handle after its first call.
  void Finish(engine::InputSimulator& finger) { ui.world.StepUntil([&] { return finger.IsIdle(); }); }

  engine::testing::UiScene ui{1000, 1000};
  engine::Slider* slider = nullptr;
  engine::GameObject* handle = nullptr;
  engine::GameObject* outside = nullptr;
  int released = 0;
  // Keeps the counting callback subscribed. As the last member it is destroyed first, before the
  // counter the callback writes to and before the world.
  engine::Subscription subscription;
};

TEST(SliderEventRelayTest, ADragOfTheHandleAndATapOnTheTrackAreEachReportedOnceWhereverTheRelaySits) {
  for (bool onHandle : {true, false}) {
    SCOPED_TRACE(onHandle ? "on the handle" : "on the slider");
    SliderScreen screen;
    screen.Watch(onHandle ? screen.handle : screen.slider->gameObject());
    engine::InputSimulator finger;
    const engine::Vector2 grip = engine::ScreenPointOf(*screen.handle);
    finger.Press(grip);
    // 400 pixels are two steps, so the value goes from 0 to 2.
    finger.MoveTo({grip.x + 400, grip.y}, 4);
    screen.Finish(finger);
    EXPECT_FLOAT_EQ(screen.slider->value(), 2);
    EXPECT_EQ(screen.released, 0) << "held, not yet released";
    finger.Release();
    screen.Finish(finger);
    EXPECT_EQ(screen.released, 1);

    // x = 850 lies 750 pixels into the track: 750 / 800 * 4 = 3.75, which rounds to 4.
    finger.Tap({850, 500});  // the track near its end: the handle jumps there without a drag
    screen.Finish(finger);
    EXPECT_FLOAT_EQ(screen.slider->value(), 4);
    EXPECT_EQ(screen.released, 2);

    finger.Tap(engine::ScreenPointOf(*screen.outside));
    screen.Finish(finger);
    // One more frame, so that a mistaken report would have time to arrive before the count is
    // checked.
    screen.ui.world.Step();
    EXPECT_EQ(screen.released, 2) << "a press elsewhere is none of the slider's";
  }
}

TEST(SliderEventRelayTest, OutsideASliderItReportsTheReleaseOfItsOwnObject) {
  SliderScreen screen;
  // Makes the plain image a drag handler, so the event system has an object to record for a press
  // on it.
  screen.outside->AddComponent<DragSink>();
  screen.Watch(screen.outside);
  engine::InputSimulator finger;
  // The mouse this time: its pointer stays after the release, with the press cleared.
  engine::InputSimulator mouse(engine::InputSimulator::Device::Mouse);
  mouse.Tap(engine::ScreenPointOf(*screen.outside));
  screen.Finish(mouse);
  EXPECT_EQ(screen.released, 1);
  // The handle belongs to the slider, which this relay does not watch, so the count stays at one.
  finger.Tap(engine::ScreenPointOf(*screen.handle));
  screen.Finish(finger);
  screen.ui.world.Step();
  EXPECT_EQ(screen.released, 1);
}

}  // namespace
}  // namespace tovak::game
