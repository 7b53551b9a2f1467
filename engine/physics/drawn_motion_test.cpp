// Where moving bodies are drawn between the fixed steps (PhysicsWorld2D::CollectDrawOffsets).
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/physics/physics_test_util.h"
#include "engine/physics/physics_world.h"

namespace tovak::engine {
namespace {

using namespace physics_test;
using testing::World;

// Follows a recorded path as the Plinko chips do: ten units to the right at every fixed step.
class StepWalker final : public Behaviour {
 protected:
  void FixedUpdate() override {
    RectTransform* rect = RectOf(gameObject());
    rect->SetAnchoredPosition(rect->anchoredPosition() + Vector2{10, 0});
  }
};

struct KeptMotion {
  KeptMotion() { PhysicsWorld2D::SetKeepsDrawnMotion(true); }
  ~KeptMotion() { PhysicsWorld2D::SetKeepsDrawnMotion(false); }
};

struct Walker {
  GameObject* object;
  std::vector<DrawOffset> offsets;

  // Where it is drawn now: where it is plus its offset, if it has one.
  float DrawnX() {
    PhysicsWorld2D::Instance()->CollectDrawOffsets(Engine::Current()->FixedStepFraction(), offsets);
    float x = WorldPosition(object).x;
    for (const DrawOffset& o : offsets)
      if (o.object == object) x += o.offset.x;
    return x;
  }
};

Walker MakeWalker() {
  GameObject* object = MakeRect("Chip", {0, 0}, {20, 20});
  AddCircle(object, 10);
  AddPointFollower(object);
  object->AddComponent<StepWalker>();
  return {object, {}};
}

// Frames of 30 ms over steps of 20 ms hold one step, then two, then one...: the place jumps by 10 and by
// 20 units in turn, while the drawn place advances 15 units every frame, a step behind.
TEST(DrawnMotionTest, ABodyMovedAtEveryStepIsDrawnGlidingEvenlyBetweenItsSteps) {
  KeptMotion kept;
  World world(30);
  Walker walker = MakeWalker();
  world.Step(4);
  float lastDrawn = walker.DrawnX();
  for (int frame = 0; frame < 8; ++frame) {
    const float before = WorldPosition(walker.object).x;
    world.Step();
    const float drawn = walker.DrawnX();
    EXPECT_NEAR(drawn - lastDrawn, 15, 1e-3f) << "frame " << frame;
    EXPECT_LE(drawn, WorldPosition(walker.object).x);
    EXPECT_GE(drawn, WorldPosition(walker.object).x - 10) << "never more than a step behind";
    EXPECT_GT(WorldPosition(walker.object).x, before) << "the simulation itself is not held back";
    lastDrawn = drawn;
  }
}

TEST(DrawnMotionTest, ABodyMovedOutsideTheStepsOrAtRestOrNotKeptIsDrawnWhereItIs) {
  World world(30);
  {
    KeptMotion kept;
    Walker walker = MakeWalker();
    world.Step(4);
    RectOf(walker.object)->SetAnchoredPosition({500, 0});  // a tween or a layout moved it
    EXPECT_FLOAT_EQ(walker.DrawnX(), WorldPosition(walker.object).x);

    walker.object->GetComponent<StepWalker>()->SetEnabled(false);
    world.Step(3);
    EXPECT_FLOAT_EQ(walker.DrawnX(), WorldPosition(walker.object).x) << "at rest";
  }
  Walker walker = MakeWalker();
  world.Step(4);
  EXPECT_FLOAT_EQ(walker.DrawnX(), WorldPosition(walker.object).x) << "nothing keeps the motion";
  EXPECT_TRUE(walker.offsets.empty());
}

}  // namespace
}  // namespace tovak::engine
