#include "game/shell/widgets/swipe_toggle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input_simulator.h"
#include "engine/ui/ui_test_util.h"

namespace tovak::game {
namespace {

using engine::InputSimulator;
using engine::Vector2;

// A switch of 400 x 200 pixels with its lower-left corner at (340, 860) on a 1080 x 1920 screen.
struct SwitchScene {
  explicit SwitchScene(bool isOn = true) {
    engine::Image* track = engine::testing::ImageElement(ui.world, "Switch", ui.root->gameObject(), {340, 860, 400, 200});
    engine::GameObject* object = track->gameObject();
    object->SetActive(false);
    toggle = object->AddComponent<SwipeToggle>();
    toggle->isOn = isOn;
    toggle->onObject = ui.world.Create("On", object);
    toggle->offObject = ui.world.Create("Off", object);
    changes = toggle->onValueChanged.Subscribe([this](bool value) { changed.push_back(value); });
    object->SetActive(true);
    ui.world.Step();
  }

  void Drag(std::vector<Vector2> path) {
    InputSimulator finger;
    finger.DragAlong(path);
    ui.world.StepUntil([&] { return finger.IsIdle(); });
    ui.world.Step();
  }
  // A drag that passes the drag threshold at x = 560, then ends `dx` pixels from there.
  void SwipeBy(float dx) { Drag({{540, 960}, {560, 960}, {560 + dx, 960}}); }
  void Tap() {
    InputSimulator finger;
    finger.Tap({540, 960});
    ui.world.StepUntil([&] { return finger.IsIdle(); });
    ui.world.Step();
  }
  bool ShowsOn() const { return toggle->onObject->activeSelf() && !toggle->offObject->activeSelf(); }

  engine::testing::UiScene ui;
  SwipeToggle* toggle = nullptr;
  std::vector<bool> changed;
  engine::Subscription changes;
};

TEST(SwipeToggleTest, ASwipeCountsFromFortyPixels) {
  struct Case {
    bool startsOn;
    float dx;
    std::vector<bool> changed;
  };
  const std::vector<Case> cases = {
      {true, -39, {}},        // too short
      {true, -40, {false}},   // to the left turns it off
      {true, 120, {}},        // to the right while on: already there
      {false, 40, {true}},    // to the right turns it on
      {false, -80, {}},       // to the left while off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.startsOn) + " by " + std::to_string(c.dx));
    SwitchScene scene(c.startsOn);
    scene.SwipeBy(c.dx);
    EXPECT_EQ(scene.changed, c.changed);
    const bool expected = c.changed.empty() ? c.startsOn : c.changed.back();
    EXPECT_EQ(scene.toggle->isOn, expected);
    EXPECT_EQ(scene.ShowsOn(), expected);
  }
}

TEST(SwipeToggleTest, ATapFlipsItAndASilentSetRaisesNothing) {
  SwitchScene scene(true);
  EXPECT_TRUE(scene.ShowsOn());
  scene.Tap();
  EXPECT_EQ(scene.changed, std::vector<bool>{false});
  EXPECT_FALSE(scene.ShowsOn());

  scene.toggle->SetSilentValue(true);
  EXPECT_TRUE(scene.ShowsOn());
  scene.toggle->SetState(true, true);
  EXPECT_EQ(scene.changed, std::vector<bool>{false}) << "neither the silent set nor an equal value raises";
}

}  // namespace
}  // namespace tovak::game
