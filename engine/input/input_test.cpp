/*
 * Checks what Input reports frame by frame, first for events fed straight into InputFeed and then
 * for steps played by InputSimulator. Each test feeds or queues input, advances a World by single
 * frames and reads the state after each one. Order matters throughout: an event fed before a Step
 * shows in that Step, and one-frame states such as down, up and Ended must be read before the
 * next.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/input/input_simulator.h"
#include "engine/testing/world.h"

namespace tovak::engine {
namespace {

using testing::World;

// A snapshot of the first touch and mouse button 0, taken together because a touch is expected to
// drive that button as well.
struct Seen {
  int touches;
  TouchPhase phase;
  Vector2 position;
  Vector2 delta;
  bool held, down, up;
};

// GetTouch takes an index, not a finger id: the finger fed as 3 below is read at index 0.
Seen Read() {
  const Touch t = Input::GetTouch(0);
  return {Input::touchCount(), t.phase,  t.position, t.deltaPosition, Input::GetMouseButton(0),
          Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0)};
}

TEST(InputTest, TouchPhasesFollowTheFramesAndDriveTheMouse) {
  World world;
  InputFeed::TouchDown(3, {10, 20});
  world.Step();
  Seen s = Read();
  EXPECT_EQ(s.touches, 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(s.phase, TouchPhase::Began);
  EXPECT_TRUE(s.held && s.down && !s.up);
  EXPECT_EQ(Input::mousePosition(), Vector3(10, 20, 0));
  EXPECT_FALSE(Input::mousePresent());

  world.Step();
  s = Read();
  EXPECT_EQ(s.phase, TouchPhase::Stationary);
  EXPECT_TRUE(s.held && !s.down);

  // Two moves within one frame merge into one: the position is the last point, and the delta runs
  // from the previous frame's point, (18,24) - (10,20) = (8,4).
  InputFeed::TouchMove(3, {15, 20});
  InputFeed::TouchMove(3, {18, 24});
  world.Step();
  s = Read();
  EXPECT_EQ(s.phase, TouchPhase::Moved);
  EXPECT_EQ(s.position, Vector2(18, 24));
  EXPECT_EQ(s.delta, Vector2(8, 4));
  EXPECT_EQ(Input::mousePosition(), Vector3(18, 24, 0));

  InputFeed::TouchUp(3, {18, 24});
  world.Step();
  s = Read();
  // An ended touch still counts in the frame of its release and is gone in the next.
  EXPECT_EQ(s.touches, 1);
  EXPECT_EQ(s.phase, TouchPhase::Ended);
  EXPECT_TRUE(!s.held && s.up);

  world.Step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

// A press and release of the same pointer may not fall into one frame, or the press would go
// unseen. Later events keep their order behind the delayed one: frame 1 shows the touch's press,
// frame 2 its release and button 1 going down, frame 3 button 1 going up.
TEST(InputTest, APressAndReleaseFedTogetherShowInTwoFrames) {
  World world;
  InputFeed::TouchDown(0, {5, 5});
  InputFeed::TouchUp(0, {5, 5});
  InputFeed::MouseButton(1, true);
  InputFeed::MouseButton(1, false);
  world.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_FALSE(Input::GetMouseButtonDown(1)) << "waits behind the touch's release";
  EXPECT_TRUE(InputFeed::HasPending());
  world.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_TRUE(Input::mousePresent());
  world.Step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  EXPECT_FALSE(InputFeed::HasPending());
}

TEST(InputTest, WheelAndTypedTextLastOneFrame) {
  World world;
  InputFeed::MouseScroll({0, 1});
  InputFeed::MouseScroll({0, 2});
  InputFeed::Text("ab");
  world.Step();
  // Wheel turns fed in the same frame add up: 1 + 2 = 3.
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 3));
  EXPECT_EQ(Input::inputString(), "ab");
  world.Step();
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
  EXPECT_EQ(Input::inputString(), "");
}

// The inner scope destroys the first World with a touch still held, so the second one shows
// whether input state leaks from engine to engine.
TEST(InputTest, ANewEngineStartsWithoutInput) {
  {
    World world;
    InputFeed::TouchDown(0, {1, 1});
    world.Step();
    ASSERT_EQ(Input::touchCount(), 1);
  }
  World world;
  world.Step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST(InputSimulatorTest, DragAlongAPathTakesOneStepAFrame) {
  World world;
  InputSimulator finger(InputSimulator::Device::Touch, 7);
  finger.DragAlong({{0, 0}, {100, 0}, {100, 50}}, 2);
  std::vector<Vector2> positions;
  std::vector<TouchPhase> phases;
  while (!finger.IsIdle()) {
    world.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    positions.push_back(Input::GetTouch(0).position);
    phases.push_back(Input::GetTouch(0).phase);
  }
  // Press, two moves for each segment, then the release at the last point, which is why (100,50)
  // appears twice.
  const std::vector<Vector2> expected = {{0, 0}, {50, 0}, {100, 0}, {100, 25}, {100, 50}, {100, 50}};
  EXPECT_EQ(positions, expected);
  EXPECT_EQ(phases.front(), TouchPhase::Began);
  EXPECT_EQ(phases[1], TouchPhase::Moved);
  EXPECT_EQ(phases.back(), TouchPhase::Ended);
  world.Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

// The four queued steps take four frames: press, release, scroll, text. The mouse adds no touch,
// although a touch does move the mouse.
TEST(InputSimulatorTest, MouseTapScrollAndTypeReachTheMouseState) {
  World world;
  InputSimulator mouse(InputSimulator::Device::Mouse);
  mouse.Tap({30, 40});
  mouse.Scroll({30, 40}, {0, -1});
  mouse.Type("hi");
  world.Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::mousePosition(), Vector3(30, 40, 0));
  world.Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  world.Step();
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, -1));
  world.Step();
  EXPECT_EQ(Input::inputString(), "hi");
  EXPECT_TRUE(mouse.IsIdle());
}

// The move from (1,1) to (9,9) in 4 frames advances by 2 a frame. Two frames run the press and the
// first move, so the finger rests at (3,3) and stays down, since destruction feeds no release.
TEST(InputSimulatorTest, DestroyingTheSimulatorStopsItsScript) {
  World world;
  auto finger = std::make_unique<InputSimulator>();
  finger->Press({1, 1});
  finger->MoveTo({9, 9}, 4);
  world.Step();
  world.Step();
  finger.reset();
  world.Step(3);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(3, 3));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
}

}  // namespace
}  // namespace tovak::engine
