/*
 * Feeds simulated touch and mouse input to a detector in a stepped UI world, then checks how often
 * its event fired and what it recorded. SwipeScene holds the world, the detector and the event
 * count; WaypointScene adds three waypoints in a row. Each case builds a new scene, so no
 * recording or count carries over to the next one.
 */
#include "game/tutorial/swipe_detector.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input_simulator.h"
#include "engine/ui/ui_test_util.h"

namespace tovak::game {
namespace {

using engine::Vector2;

// A detector over the whole screen's canvas, whose local origin is the screen's centre (540, 960).
struct SwipeScene {
  // The member order matters: the detector needs the world and the subscription needs the
  // detector. Destruction runs backwards, so the subscription goes before the world.
  engine::testing::UiScene ui{1080, 1920};
  SwipeDetector* detector = ui.world.Create("SwipeDetector", ui.root->gameObject())->AddComponent<SwipeDetector>();
  int detected = 0;
  // Captures this, so a scene has to stay where it was constructed.
  engine::Subscription subscription = detector->OnSwipeDetected.Subscribe([this] { ++detected; });

  void Drag(const std::vector<Vector2>& path, engine::InputSimulator::Device device = engine::InputSimulator::Device::Touch) {
    engine::InputSimulator pointer(device);
    pointer.DragAlong(path, 2);
    ui.world.StepUntil([&] { return pointer.IsIdle(); });
    // One more frame after the pointer goes idle, so that the detector has handled the release
    // before the test looks at the count.
    ui.world.Step();
  }
};

// Degrees run counter-clockwise from the x axis, as in CalculateAngle: from (300, 900), 0 degrees
// and length 60 give (360, 900).
Vector2 Towards(Vector2 from, float degrees, float length) {
  const float a = degrees * engine::Mathf::Deg2Rad;
  return from + Vector2(std::cos(a), std::sin(a)) * length;
}

TEST(SwipeDetectorTest, AnAngleSwipeNeedsTheLengthAndADirectionWithinTheTolerance) {
  struct Case {
    float required;
    float direction;
    float length;
    bool detected;
  };
  // The rows bracket the default limits that a null config brings: 40 and 60 units around the
  // length, 25 and 35 degrees around the tolerance.
  const Case cases[] = {
      {0, 0, 60, true},  {0, 0, 40, false},  // shorter than 50
      {0, 25, 60, true}, {0, 35, 60, false},  // outside 30 degrees
      {350, 10, 60, true},                    // 20 degrees apart across 0
  };
  for (const auto device : {engine::InputSimulator::Device::Touch, engine::InputSimulator::Device::Mouse}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.required << " " << c.direction << " " << c.length);
      SwipeScene scene;
      scene.detector->Initialize(std::make_shared<SwipePathModel>(c.required, 300), nullptr, scene.ui.root);
      const Vector2 from{300, 900};
      scene.Drag({from, Towards(from, c.direction, c.length * 0.5f), Towards(from, c.direction, c.length)}, device);
      EXPECT_EQ(scene.detected, c.detected ? 1 : 0);
    }
  }
}

TEST(SwipeDetectorTest, OnPointerDownCountsThePressAndWithoutAParentNothingIsRecorded) {
  {
    SwipeScene down;
    down.detector->Initialize(std::make_shared<SwipePathModel>(0, 300),
                            std::make_shared<SwipeDetectionConfig>(50, 30, false, 100, SwipeDetectionType::OnPointerDown),
                            down.ui.root);
    engine::InputSimulator finger;
    // The finger is not lifted before the check, so the one detection can come only from the
    // press.
    finger.Press({300, 900});
    down.ui.world.StepUntil([&] { return finger.IsIdle(); });
    down.ui.world.Step();
    EXPECT_EQ(down.detected, 1);
  }

  // With no parent rect no point converts: both moves are dropped and the release falls back to
  // the start, so the length of 0 stays under the minimum.
  SwipeScene orphan;
  orphan.detector->Initialize(std::make_shared<SwipePathModel>(0, 300), nullptr, nullptr);
  orphan.Drag({{300, 900}, {400, 900}, {500, 900}});
  EXPECT_EQ(orphan.detected, 0);
  EXPECT_EQ(orphan.detector->RecordedSwipe().size(), 2u);  // the start, and the end at the start
}

// Waypoints at (-300, 0), (0, 0) and (300, 0) from the centre: screen x 240, 540 and 840 at y 960.
struct WaypointScene : SwipeScene {
  explicit WaypointScene(bool exact, float minSwipeDistance = 50) {
    std::vector<engine::Ref<engine::RectTransform>> waypoints;
    // Each element is 20 units wide and high, so its centre lies 10 further on: x 230 becomes 240
    // on the screen, which is -300 from the centre at 540.
    for (const float x : {230.0f, 530.0f, 830.0f})
      waypoints.push_back(engine::testing::Element(ui.world, "W", ui.root->gameObject(), {x, 950, 20, 20}));
    detector->Initialize(std::make_shared<SwipePathModel>(std::move(waypoints)),
                         std::make_shared<SwipeDetectionConfig>(minSwipeDistance, 30, exact), ui.root);
  }
};

TEST(SwipeDetectorTest, WaypointsCountInAnyOrderUnlessTheExactPathIsRequired) {
  // From the first waypoint round the middle one to the third, back to the middle, then to the third.
  const std::vector<Vector2> path{{240, 960}, {250, 960}, {540, 1250}, {840, 960}, {540, 960}, {840, 970}};
  for (const bool exact : {false, true}) {
    SCOPED_TRACE(exact);
    WaypointScene scene(exact);
    engine::InputSimulator finger;
    finger.Press(path[0]);
    auto moveTo = [&](Vector2 at) {
      finger.MoveTo(at);
      scene.ui.world.StepUntil([&] { return finger.IsIdle(); });
      scene.ui.world.Step();
    };
    // A press marks no waypoint, only updates do, so this short move beside the first waypoint is
    // what marks it.
    moveTo(path[1]);
    moveTo(path[2]);
    moveTo(path[3]);
    // In the exact order the third waypoint does not count before the second.
    EXPECT_EQ(scene.detector->WaypointsReached(), exact ? std::set<int>({0}) : std::set<int>({0, 2}));
    moveTo(path[4]);
    EXPECT_EQ(scene.detector->WaypointsReached(), exact ? std::set<int>({0, 1}) : std::set<int>({0, 1, 2}));
    // In exact mode the third waypoint was turned down on the first visit and has to be visited
    // again after the second.
    moveTo(path[5]);
    EXPECT_EQ(scene.detector->WaypointsReached(), (std::set<int>{0, 1, 2}));
    finger.Release();
    scene.ui.world.StepUntil([&] { return finger.IsIdle(); });
    scene.ui.world.Step();
    EXPECT_EQ(scene.detected, 1);
  }
}

TEST(SwipeDetectorTest, MissingAWaypointOrSwipingTooShortIsNotASwipe) {
  {
    WaypointScene skipped(false);
    // The drag is 300 units long, well over the minimum of 50, so the refusal comes from the third
    // waypoint alone.
    skipped.Drag({{240, 960}, {250, 960}, {540, 960}});
    EXPECT_EQ(skipped.detected, 0);
  }

  // Every waypoint passed, but along 600 units where 1000 are asked for.
  WaypointScene tooShort(false, 1000);
  tooShort.Drag({{240, 960}, {250, 960}, {540, 960}, {840, 960}});
  EXPECT_EQ(tooShort.detector->WaypointsReached(), (std::set<int>{0, 1, 2}));
  EXPECT_EQ(tooShort.detected, 0);
}

}  // namespace
}  // namespace tovak::game
