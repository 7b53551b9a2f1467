#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/time.h"
#include "engine/physics/physics_test_util.h"

namespace tovak::engine {
namespace {

using namespace physics_test;
using testing::World;

TEST(StepTest, PhysicsStepsOncePerFixedStepWithItsCatchUpCappedAfterALongFrame) {
  World world(kStepMs);
  GameObject* car = MakeRect("Car", {0, 0}, {20, 20});
  AddBox(car, {20, 20});
  Rigidbody2D* body = AddBody(car, RigidbodyType2D::Kinematic);
  body->SetVelocity({100, 0});
  world.Step();
  const PhysicsWorld2D* physics = PhysicsWorld2D::Existing();
  ASSERT_NE(physics, nullptr);
  const uint64_t before = physics->stepCount();
  const float x = body->position().x;

  // A five-second frame runs only as many steps as the capped frame time holds: 1/3 s of 20 ms steps.
  world.SetFrameMs(5000);
  world.Step();
  const auto capped = static_cast<uint64_t>(Time::maximumDeltaTime() / Time::fixedDeltaTime());
  EXPECT_EQ(capped, 16u);
  EXPECT_EQ(physics->stepCount() - before, capped);
  EXPECT_NEAR(body->position().x - x, 100 * 0.02f * static_cast<float>(capped), 1e-2);

  // Then back to one step a frame.
  world.SetFrameMs(kStepMs);
  const uint64_t after = physics->stepCount();
  world.Step(10);
  EXPECT_EQ(physics->stepCount() - after, 10u);
}

// A small board: pegs in rows, a floor, balls dropped among them, one of them deactivated and
// reactivated midway (its body is made again), and one that follows points. Returns every ball's
// position after the run.
std::vector<Vector2> RunBoard() {
  World world(kStepMs);
  GameObject* board = MakeRect("Board", {0, 0}, {1000, 1000});
  for (int row = 0; row < 6; ++row)
    for (int i = 0; i <= row + 2; ++i) {
      GameObject* peg = MakeRect("Peg", {static_cast<float>(i - (row + 2) / 2.0) * 40, 200 - 40.0f * row}, {16, 16}, board);
      AddCircle(peg, 8);
    }
  GameObject* floor = MakeRect("Floor", {0, -100}, {800, 20}, board);
  AddBox(floor, {800, 20});
  std::vector<GameObject*> balls;
  for (int i = 0; i < 12; ++i) {
    GameObject* ball = MakeRect("Ball", {static_cast<float>(i) * 3.3f - 20, 300 + 15.0f * i}, {12, 12}, board);
    AddCircle(ball, 6)->SetSharedMaterial({0.3f, 0.5f});
    AddBody(ball);
    balls.push_back(ball);
  }
  GameObject* follower = MakeRect("Follower", {0, 300}, {12, 12}, board);
  AddCircle(follower, 6);
  AddPointFollower(follower);
  balls.push_back(follower);

  for (int step = 0; step < 150; ++step) {
    RectOf(follower)->SetAnchoredPosition({std::sin(static_cast<float>(step) * 0.1f) * 60, 300 - 2.0f * step});
    if (step == 40) balls[3]->SetActive(false);
    if (step == 60) balls[3]->SetActive(true);
    world.Step();
  }
  std::vector<Vector2> positions;
  for (GameObject* ball : balls) positions.push_back(RectOf(ball)->anchoredPosition());
  return positions;
}

TEST(StepTest, SameSceneSteppedTheSameWayGivesTheSamePositionsBitForBit) {
  const std::vector<Vector2> first = RunBoard();
  const std::vector<Vector2> second = RunBoard();
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(Vector2)), 0);
  // The balls did move and scatter: the comparison is not between two resting scenes.
  EXPECT_NE(first[0].y, 300);
  EXPECT_NE(first[0].x, first[1].x);
}

}  // namespace
}  // namespace tovak::engine
