/*
 * Drives ScrollRect with simulated pointers on a fixed frame clock and compares the content's
 * anchored y with values worked out by hand. List builds a viewport whose content is twice its
 * height, records the change events, and its Drag steps the world until the finger's script has
 * played out. Movement runs in LateUpdate, so the effect of a velocity or of the spring shows only
 * after a Step, while a normalized position can be read back at once.
 */
#include "engine/ui/scroll_rect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/time.h"
#include "engine/input/input_simulator.h"
#include "engine/ui/button.h"
#include "engine/ui/mask.h"
#include "engine/ui/ui_test_scene.h"

namespace tovak::engine {
namespace {

using testing::Element;
using testing::ImageElement;
using testing::UiScene;

class NoWheelScrollRect : public ScrollRect {
 public:
  void OnScroll(PointerEventData&) override {}
};

// A vertical list filling a 1000 x 1000 screen: the content is 2000 high, anchored at the viewport's top,
// so its anchored y is how far it has scrolled (0 at the top, 1000 at the bottom).
template <class View = ScrollRect>
struct List {
  UiScene ui{1000, 1000};
  View* view;
  RectTransform* content;
  std::vector<Vector2> changes;
  Subscription subscription;

  // The callback captures this, so a List must stay where it was constructed. Clearing the changes
  // after the first Step keeps whatever that frame reported out of the counts the tests make.
  explicit List(ScrollRect::MovementType movement, double frameMs = 1000.0 / 60.0) {
    ui.world.SetFrameMs(frameMs);
    Image* viewport = ImageElement(ui.world, "View", ui.root->gameObject(), {0, 0, 1000, 1000});
    viewport->gameObject()->AddComponent<RectMask2D>();
    content = Element(ui.world, "Content", viewport->gameObject(), {0, 0, 0, 2000});
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0, 1});
    content->SetAnchoredPosition({0, 0});
    view = viewport->gameObject()->AddComponent<View>();
    view->content = content;
    view->horizontal = false;
    view->movementType = movement;
    subscription = view->onValueChanged.Subscribe([this](Vector2 p) { changes.push_back(p); });
    ui.world.Step();
    changes.clear();
  }

  float y() const { return content->anchoredPosition().y; }

  void Drag(const std::vector<Vector2>& path) {
    InputSimulator finger;
    finger.DragAlong(path);
    ui.world.StepUntil([&] { return finger.IsIdle(); });
  }
};

TEST(ScrollRectTest, ClampedContentStopsAtBothEnds) {
  List<> list(ScrollRect::MovementType::Clamped);
  // The drag starts at the second point (the first move passes the threshold) and moves 1500 up.
  list.Drag({{500, 100}, {500, 120}, {500, 1620}});
  // The travel is 2000 - 1000 = 1000, so the drag of 1500 is cut to 1000, which is normalized 0.
  EXPECT_EQ(list.y(), 1000);
  EXPECT_EQ(list.view->verticalNormalizedPosition(), 0);
  list.ui.world.Step(30);
  EXPECT_EQ(list.y(), 1000);
  list.Drag({{500, 900}, {500, 880}, {500, -1000}});
  EXPECT_NEAR(list.y(), 0, 1e-3f);
  EXPECT_EQ(list.view->verticalNormalizedPosition(), 1);
}

TEST(ScrollRectTest, ElasticContentStretchesThenSpringsBackOnTheManualClock) {
  List<> list(ScrollRect::MovementType::Elastic);
  InputSimulator finger;
  finger.Press({500, 500});
  finger.MoveTo({500, 480});
  finger.MoveTo({500, 180});
  list.ui.world.StepUntil([&] { return finger.IsIdle(); });
  // Dragged 300 past the top, the content stretches only (1 - 1 / (300 * 0.55 / 1000 + 1)) * 1000.
  EXPECT_NEAR(list.y(), -141.6309f, 1e-2f);
  // Held still for a second, it stays stretched while the drag's speed dies down.
  list.ui.world.Step(60);
  EXPECT_NEAR(list.y(), -141.6309f, 1e-2f);

  finger.Release();
  float last = list.y();
  // At 60 frames a second this is 2 s, twenty times the default elasticity of 0.1 s. A critically
  // damped spring nears 0 without crossing it, so y must rise steadily and stay at or below 0.
  for (int frame = 0; frame < 120; ++frame) {
    list.ui.world.Step();
    EXPECT_GE(list.y(), last) << "frame " << frame;
    EXPECT_LE(list.y(), 0.0f) << "frame " << frame;
    last = list.y();
  }
  EXPECT_NEAR(list.y(), 0, 1e-3f);
  EXPECT_EQ(list.view->velocity(), Vector2(0, 0));
  EXPECT_FALSE(list.changes.empty());
}

TEST(ScrollRectTest, InertiaDecaysByTheDecelerationRateEverySecond) {
  List<> list(ScrollRect::MovementType::Elastic, 20);
  // Starts mid-range: the glide of about 294 units ends near 794, inside 0 to 1000, so the elastic
  // spring plays no part.
  list.content->SetAnchoredPosition({0, 500});
  list.view->SetVelocity({0, 600});
  list.ui.world.Step();
  const float dt = Time::unscaledDeltaTime();
  ASSERT_FLOAT_EQ(dt, 0.02f);
  const float v1 = 600 * std::pow(0.135f, dt);
  // The velocity decays before it moves the content, so the first frame travels at v1, about
  // 576.4, not at 600.
  EXPECT_FLOAT_EQ(list.view->velocity().y, v1);
  EXPECT_FLOAT_EQ(list.y(), 500 + v1 * dt);
  // It glides until the speed is below 1 unit a second: 600 * 0.135^t < 1 after t = 3.2 s.
  list.ui.world.StepFor(3100);
  // After 3.12 s in all the speed is still about 1.16; by 3.32 s it would be 0.78, below the
  // cut-off.
  EXPECT_GT(list.view->velocity().y, 0);
  list.ui.world.StepFor(200);
  EXPECT_EQ(list.view->velocity().y, 0);
  const float stopped = list.y();
  list.ui.world.Step(10);
  EXPECT_EQ(list.y(), stopped);
  // Frame by frame the glide adds up to v0 dt r / (1 - r) with r = 0.135^dt, less the tail below 1 a second.
  const float r = std::pow(0.135f, 0.02f);
  // The sum is about 293.7, and the tail cut off is about 0.5, which the tolerance of 1 covers.
  EXPECT_NEAR(stopped - 500, 600 * 0.02f * r / (1 - r), 1.0f);
}

TEST(ScrollRectTest, NormalizedPositionsAndTheChangeEvent) {
  List<> list(ScrollRect::MovementType::Elastic);
  EXPECT_EQ(list.view->normalizedPosition(), Vector2(0, 1));
  list.view->SetVerticalNormalizedPosition(0.4f);
  // Anchored y counts from the top, the normalized value from the bottom: (1 - 0.4) * 1000 = 600.
  EXPECT_EQ(list.y(), 600);
  list.ui.world.Step();
  ASSERT_EQ(list.changes.size(), 1u);
  EXPECT_FLOAT_EQ(list.changes[0].y, 0.4f);
  list.ui.world.Step(3);
  EXPECT_EQ(list.changes.size(), 1u) << "nothing moved";
  list.view->SetVerticalNormalizedPosition(0);
  EXPECT_EQ(list.y(), 1000);
}

template <class View>
float AfterWheel(Vector2 delta) {
  List<View> list(ScrollRect::MovementType::Clamped);
  list.view->scrollSensitivity = 50;
  // Halfway down, so neither wheel direction runs into a clamp.
  list.content->SetAnchoredPosition({0, 500});
  InputSimulator mouse(InputSimulator::Device::Mouse);
  mouse.Scroll({500, 500}, delta);
  list.ui.world.StepUntil([&] { return mouse.IsIdle(); });
  return list.y();
}

TEST(ScrollRectTest, TheWheelScrollsUnlessTheSubclassIgnoresIt) {
  EXPECT_NEAR(AfterWheel<ScrollRect>({0, 1}), 450, 1e-3f);
  EXPECT_NEAR(AfterWheel<ScrollRect>({0, -2}), 600, 1e-3f);
  EXPECT_EQ(AfterWheel<NoWheelScrollRect>({0, 1}), 500);
}

TEST(ScrollRectTest, ARowButtonClicksOnATapButNotOnADrag) {
  List<> list(ScrollRect::MovementType::Clamped);
  // Without inertia the content rests where the drag left it, so the tap below has a known target.
  list.view->inertia = false;
  Image* row = ImageElement(list.ui.world, "Row", list.content->gameObject(), {0, 1800, 1000, 200});
  auto* button = row->gameObject()->AddComponent<Button>();
  int clicks = 0;
  Subscription s = button->onClick.Subscribe([&] { ++clicks; });
  // The row spans 800 to 1000 on screen and rises by 30 with the content, so the release at 980 is
  // still over it: the drag itself must suppress the click.
  list.Drag({{500, 900}, {500, 950}, {500, 980}});
  EXPECT_EQ(clicks, 0);
  EXPECT_NEAR(list.y(), 30, 1e-3f);
  InputSimulator finger;
  finger.Tap({500, 960});
  list.ui.world.StepUntil([&] { return finger.IsIdle(); });
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace tovak::engine
