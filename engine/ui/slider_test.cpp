/*
 * Drives a slider through simulated finger input and direct calls, and checks its value, its
 * change notifications and the anchors of its rects. Each test builds a fresh Bar, whose
 * subscription appends each notified value to changes, so the number and order of notifications
 * are compared along with the values. The track starts at x 100 and is 400 long, so a pointer at x
 * stands for (x - 100) / 400.
 */
#include "engine/ui/slider.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/input/input_simulator.h"
#include "engine/ui/ui_test_scene.h"

namespace tovak::engine {
namespace {

using testing::Element;
using testing::ImageElement;
using testing::UiScene;

// A slider on a 1000 x 1000 screen: its fill area and handle area both span x 100..500, y 100..140.
struct Bar {
  UiScene ui{1000, 1000};
  Slider* slider;
  RectTransform* fill;
  RectTransform* handle;
  std::vector<float> changes;
  Subscription subscription;

  Bar() {
    Image* back = ImageElement(ui.world, "Slider", ui.root->gameObject(), {100, 100, 400, 40});
    RectTransform* fillArea = Element(ui.world, "FillArea", back->gameObject(), {0, 0, 400, 40});
    fill = ImageElement(ui.world, "Fill", fillArea->gameObject(), {0, 0, 0, 0})->rectTransform();
    RectTransform* handleArea = Element(ui.world, "HandleArea", back->gameObject(), {0, 0, 400, 40});
    handle = ImageElement(ui.world, "Handle", handleArea->gameObject(), {0, 0, 0, 0})->rectTransform();
    // The centred pivot puts the middle of the handle on its anchor: at value 0.25 it spans x 190
    // to 210.
    handle->SetPivot({0.5f, 0.5f});
    handle->SetSizeDelta({20, 0});
    slider = back->gameObject()->AddComponent<Slider>();
    slider->fillRect = fill;
    slider->handleRect = handle;
    slider->targetGraphic = handle->gameObject()->GetComponent<Image>();
    subscription = slider->onValueChanged.Subscribe([this](float v) { changes.push_back(v); });
  }

  // Steps the world until the finger has finished, so changes is complete on return.
  void Drag(std::vector<Vector2> path) {
    InputSimulator finger;
    finger.DragAlong(path);
    ui.world.StepUntil([&] { return finger.IsIdle(); });
  }
};

TEST(SliderTest, ValuesAreClampedAndWholeNumbersRoundHalfToEven) {
  struct Case {
    float min, max;
    bool whole;
    float set, value, normalized;
  };
  // 2.5 and 3.5 go to the even neighbours 2 and 4; rounding half up would fail the first. Equal
  // bounds must give 0, not a division by zero.
  const Case cases[] = {
      {0, 1, false, 0.25f, 0.25f, 0.25f}, {0, 1, false, 2, 1, 1},      {0, 1, false, -1, 0, 0},
      {0, 4, true, 2.5f, 2, 0.5f},        {0, 4, true, 3.5f, 4, 1},     {0, 4, true, 1.4f, 1, 0.25f},
      {10, 20, false, 15, 15, 0.5f},      {3, 3, false, 7, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    Bar b;
    // In the 10 to 20 case the minimum is briefly above the default maximum of 1; only the state
    // after SetValue is checked.
    b.slider->SetMinValue(c.min);
    b.slider->SetMaxValue(c.max);
    b.slider->SetWholeNumbers(c.whole);
    b.slider->SetValue(c.set);
    EXPECT_EQ(b.slider->value(), c.value);
    EXPECT_FLOAT_EQ(b.slider->normalizedValue(), c.normalized);
  }
}

TEST(SliderTest, TheFillAndHandleFollowTheValueInEachDirection) {
  Bar b;
  b.slider->SetValue(0.25f);
  EXPECT_EQ(b.fill->anchorMin(), Vector2(0, 0));
  EXPECT_EQ(b.fill->anchorMax(), Vector2(0.25f, 1));
  EXPECT_EQ(b.handle->anchorMin(), Vector2(0.25f, 0));
  EXPECT_EQ(b.handle->anchorMax(), Vector2(0.25f, 1));
  // The value is not set again, so SetDirection itself must move both rects. Reversed, the fill
  // starts at 1 - 0.25 = 0.75.
  b.slider->SetDirection(Slider::Direction::RightToLeft);
  EXPECT_EQ(b.fill->anchorMin(), Vector2(0.75f, 0));
  EXPECT_EQ(b.fill->anchorMax(), Vector2(1, 1));
  EXPECT_EQ(b.handle->anchorMin(), Vector2(0.75f, 0));
  b.slider->SetDirection(Slider::Direction::BottomToTop);
  EXPECT_EQ(b.fill->anchorMax(), Vector2(1, 0.25f));
  EXPECT_EQ(b.handle->anchorMin(), Vector2(0, 0.25f));
}

TEST(SliderTest, APressJumpsAndADragFollowsWithoutAThreshold) {
  Bar b;
  b.Drag({{200, 120}, {203, 120}, {700, 120}});
  // 200 is a quarter along 100..500; 203 is 103/400; beyond the end the value stops at 1.
  EXPECT_EQ(b.changes, (std::vector<float>{0.25f, 103.0f / 400.0f, 1}));
  b.changes.clear();
  b.slider->SetValueWithoutNotify(0.5f);
  EXPECT_TRUE(b.changes.empty());
  EXPECT_EQ(b.handle->anchorMin().x, 0.5f);
}

TEST(SliderTest, GrabbingTheHandleKeepsItsOffset) {
  Bar b;
  b.slider->SetValueWithoutNotify(0.5f);
  b.ui.world.Step();
  // The handle spans x 290..310; grabbed 5 to the right of its centre, then moved 40 to the right.
  b.Drag({{305, 120}, {345, 120}});
  // A single change shows that the press moved nothing; without the kept offset it would first
  // report 205 / 400 = 0.5125.
  ASSERT_EQ(b.changes.size(), 1u);
  EXPECT_FLOAT_EQ(b.changes[0], 0.6f);
}

TEST(SliderTest, NotInteractableIgnoresThePointer) {
  Bar b;
  b.slider->interactable = false;
  b.Drag({{200, 120}, {400, 120}});
  EXPECT_TRUE(b.changes.empty());
  EXPECT_EQ(b.slider->value(), 0);
}

}  // namespace
}  // namespace tovak::engine
