/*
 * Checks collider geometry and how size changes reach the running physics world. The first two
 * tests query a collider directly, comparing ClosestPoint with OverlapPoint under an offset, a
 * rotation and a scaled parent. The other two need world steps: contacts are found and reported
 * during a step, so each resize is followed by at least one before the ball's log or position is
 * read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/physics_test_util.h"

namespace tovak::engine {
namespace {

using namespace physics_test;
using testing::World;

TEST(ColliderTest, ClosestPointOnABox) {
  struct Case {
    const char* name;
    Vector2 offset;
    float rotationZ;
    Vector2 query;
    Vector2 expected;
  };
  // A 40 x 20 box on an object at (100, 50).
  const std::vector<Case> cases = {
      {"inside: the point itself", {0, 0}, 0, {110, 55}, {110, 55}},
      {"right of it: onto the right edge", {0, 0}, 0, {200, 52}, {120, 52}},
      {"below it: onto the bottom edge", {0, 0}, 0, {90, 0}, {90, 40}},
      {"off a corner: the corner", {0, 0}, 0, {150, 100}, {120, 60}},
      {"on the outline: itself", {0, 0}, 0, {80, 50}, {80, 50}},
      {"with an offset", {10, 0}, 0, {200, 50}, {130, 50}},
      {"turned a quarter: 20 wide, 40 high", {0, 0}, 90, {200, 100}, {110, 70}},
  };
  World world(kStepMs);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* gate = MakeRect("Gate", {100, 50}, {40, 20});
    gate->transform()->SetLocalEulerAngles({0, 0, c.rotationZ});
    BoxCollider2D* box = AddBox(gate, {40, 20}, true);
    box->SetOffset(c.offset);
    const Vector2 p = box->ClosestPoint(c.query);
    EXPECT_NEAR(p.x, c.expected.x, 1e-3);
    EXPECT_NEAR(p.y, c.expected.y, 1e-3);
    // A point counts as overlapping exactly when it is its own closest point, so the outline is
    // inside: (80, 50) on the left edge must overlap, while (200, 52) maps to (120, 52) and must
    // not.
    EXPECT_EQ(box->OverlapPoint(c.query), c.query == c.expected);
    Object::Destroy(gate);
    // Destroy takes effect at the end of a frame, so this step clears the old box before the next
    // case puts another in the same place.
    world.Step();
  }
}

TEST(ColliderTest, ClosestPointOnACircleAndUnderAScaledParent) {
  World world(kStepMs);
  GameObject* canvas = MakeRect("Canvas", {0, 0}, {1000, 1000});
  canvas->transform()->SetLocalScale({0.5f, 0.5f, 1});
  GameObject* peg = MakeRect("Peg", {100, 0}, {20, 20}, canvas);  // at world (50, 0), radius 10 in the world
  CircleCollider2D* circle = AddCircle(peg, 20);
  const Vector2 p = circle->ClosestPoint({50, 100});
  EXPECT_NEAR(p.x, 50, 1e-4);
  EXPECT_NEAR(p.y, 10, 1e-4);
  // The parent's 0.5 scale shrinks radius 20 to 10, so 11 above the centre is outside and 9 is
  // inside.
  EXPECT_FALSE(circle->OverlapPoint({50, 11}));
  EXPECT_TRUE(circle->OverlapPoint({50, 9}));
}

TEST(ColliderTest, BoxSizedAtRunTimeTouchesWithoutEndingItsContacts) {
  // A resting ball on a box that grows beneath it: no exit and no second enter, and the ball is lifted.
  World world(kStepMs);
  GameObject* ground = MakeRect("Ground", {0, 0}, {400, 20});
  BoxCollider2D* box = AddBox(ground, {400, 20});
  GameObject* ball = MakeRect("Ball", {0, 50}, {20, 20});
  AddCircle(ball, 10);
  Rigidbody2D* body = AddBody(ball);
  auto* log = ball->AddComponent<ContactLog>();
  world.Step(100);
  ASSERT_EQ(log->Lines(), (std::vector<std::string>{"enter:Ground"}));
  // Half the box's height plus the ball's radius: 10 + 10 = 20. At height 30 the top rises to 15,
  // which gives the 25 expected below.
  EXPECT_NEAR(body->position().y, 20, 1.5);

  box->SetSize({400, 30});
  world.Step(50);
  // The log keeps every event since the start, so an unchanged list rules out both an exit and a
  // second enter.
  EXPECT_EQ(log->Lines(), (std::vector<std::string>{"enter:Ground"}));
  EXPECT_NEAR(body->position().y, 25, 1.5);

  // A zone sized at run time to reach the ball: enter when it grows over it, exit when it shrinks.
  GameObject* zone = MakeRect("Zone", {100, 25}, {10, 10});
  BoxCollider2D* strip = AddBox(zone, {10, 10}, true);
  world.Step();
  // Centred on x 100, a width of 250 spans -25 to 225 and covers the ball at x 0; a width of 10
  // spans only 95 to 105.
  strip->SetSize({250, 10});
  world.Step();
  strip->SetSize({10, 10});
  world.Step();
  EXPECT_EQ(log->Lines(), (std::vector<std::string>{"enter:Ground", "trigger-enter:Zone", "trigger-exit:Zone"}));
}

TEST(ColliderTest, NegativeAndZeroSizesAreTakenAsZeroAndNeverBreakTheWorld) {
  World world(kStepMs);
  GameObject* slot = MakeRect("Slot", {0, 0}, {0, 0});
  BoxCollider2D* box = AddBox(slot, {-5, 0});
  EXPECT_EQ(box->size().x, 0);
  GameObject* ball = MakeRect("Ball", {0, 30}, {0, 0});
  CircleCollider2D* circle = AddCircle(ball, -1);
  EXPECT_EQ(circle->radius(), 0);
  Rigidbody2D* body = AddBody(ball);
  world.Step(20);
  EXPECT_FALSE(std::isnan(body->position().y));
  // The body must still fall from y 30 although its circle has no radius.
  EXPECT_LT(body->position().y, 30);
}

}  // namespace
}  // namespace tovak::engine
