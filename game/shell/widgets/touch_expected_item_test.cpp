/*
 * Drives the guard with simulated taps on a button, on a frame whose only picture is a child, and
 * on empty space, counting the reports. Each test builds its own scene through Guard.
 */
#include "game/shell/widgets/touch_expected_item.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/input_simulator.h"
#include "engine/ui/ui_test_util.h"

namespace tovak::game {
namespace {

struct Guard {
  // Input state is static and outlives a scene, so it is reset both here and in the destructor to
  // keep one test's presses out of the next.
  Guard() {
    engine::Input::ResetInputState();
    button = engine::testing::ImageElement(ui.world, "Button", ui.root->gameObject(), {100, 100, 200, 100});
    // A frame with no graphic of its own around a picture.
    frame = engine::testing::Element(ui.world, "Frame", ui.root->gameObject(), {600, 100, 200, 100})->gameObject();
    engine::testing::ImageElement(ui.world, "Picture", frame, {0, 0, 200, 100});
    guard = ui.world.Create("Guard")->AddComponent<TouchExpectedItem>();
    guard->SetUnexpectedCallback([this] { ++unexpected; });
  }
  ~Guard() { engine::Input::ResetInputState(); }

  // Steps until the simulated finger has finished, then once more, so that the guard has seen the
  // whole tap before a test reads the counter.
  void Tap(engine::Vector2 at) {
    engine::InputSimulator finger;
    finger.Tap(at);
    ui.world.StepUntil([&] { return finger.IsIdle(); });
    ui.world.Step();
  }

  engine::testing::UiScene ui{1080, 1920};
  engine::Image* button = nullptr;
  engine::GameObject* frame = nullptr;
  TouchExpectedItem* guard = nullptr;
  int unexpected = 0;
};

TEST(TouchExpectedItemTest, ReportsPressesThatHitNoneOfTheExpectedObjects) {
  Guard g;
  g.Tap({500, 900});  // nothing expected yet: the guard is off
  EXPECT_EQ(g.unexpected, 0);

  // The null entry is dropped, which leaves one object. The button covers x 100 to 300 and y 100
  // to 200, so (150, 150) is on it and (500, 900) is not.
  g.guard->SetExpected(std::vector<engine::Component*>{g.button, nullptr});
  ASSERT_EQ(g.guard->touchExpectedObjects.size(), 1u);
  g.Tap({150, 150});
  EXPECT_EQ(g.unexpected, 0);
  g.Tap({500, 900});
  EXPECT_EQ(g.unexpected, 1);

  // A hit on a child of an expected object is not a hit on it.
  g.guard->SetExpected(std::vector<engine::GameObject*>{g.frame});
  g.Tap({650, 150});
  EXPECT_EQ(g.unexpected, 2);
  g.guard->ExtractNonGraphicObjects();
  EXPECT_TRUE(g.guard->touchExpectedObjects.empty());
}

TEST(TouchExpectedItemTest, ATouchCountsWhenTouchesDoNotDriveTheMouse) {
  Guard g;
  // With mouse simulation off, the press has to be found in the list of touches.
  engine::Input::SetSimulateMouseWithTouches(false);
  g.guard->SetExpected(std::vector<engine::Component*>{g.button});
  g.Tap({500, 900});
  g.Tap({150, 150});
  // The setting is global, so it is switched back for later tests.
  engine::Input::SetSimulateMouseWithTouches(true);
  EXPECT_EQ(g.unexpected, 1);
}

TEST(TouchExpectedItemTest, ANewCallbackReplacesEveryListener) {
  Guard g;
  int other = 0;
  engine::Subscription extra = g.guard->unexpectedTouchEvent.Subscribe([&] { ++other; });
  g.guard->SetExpected(std::vector<engine::Component*>{g.button});
  int replaced = 0;
  // Both the extra listener and the fixture's own counter must fall silent.
  g.guard->SetUnexpectedCallback([&] { ++replaced; });
  g.Tap({500, 900});
  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(g.unexpected, 0);

  g.guard->SetUnexpectedCallback({});
  g.Tap({500, 900});
  EXPECT_EQ(replaced, 1);
}

}  // namespace
}  // namespace tovak::game
