// A body's object may change its layer or have its transform replaced at any time, on a body in the
// world or one switched off: the step sees each change by the next step the body takes part in, however
// many steps passed meanwhile and whatever else changed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/physics2d.h"
#include "engine/physics/physics_test_util.h"

namespace tovak::engine {
namespace {

using namespace physics_test;
using testing::World;

constexpr int kGhostLayer = 8;   // passes through the ground's layer
constexpr int kGroundLayer = 9;

TEST(ObjectChangesTest, LayerChangesReachTheStepWhenTheBodyNextTakesPart) {
  struct Case {
    const char* name;
    bool ballOff;          // the ball's body is not simulated while the layers change
    int ballLayer;         // given while off (or on)
    int groundLayer;
    bool otherChanges;     // some unrelated object changes its layer meanwhile too
    bool landsOnGround;
  };
  const Case cases[] = {
      {"ball to the ghost layer", false, kGhostLayer, kGroundLayer, false, false},
      {"ball to the ghost layer while off", true, kGhostLayer, kGroundLayer, false, false},
      {"ball to the ghost layer while off, among other changes", true, kGhostLayer, kGroundLayer, true, false},
      {"ground to a layer the ghost touches", false, kGhostLayer, 0, false, true},
      {"ground moved off the ball's layer while the ball is off", true, kGhostLayer, 0, true, true},
      {"nothing ignored", true, 0, kGroundLayer, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world(kStepMs);
    Physics2D::IgnoreLayerCollision(kGhostLayer, kGroundLayer);
    GameObject* ground = MakeRect("Ground", {0, -10}, {400, 20});
    AddBox(ground, {400, 20});
    ground->SetLayer(kGroundLayer);
    GameObject* other = MakeRect("Other", {1000, 0}, {20, 20});
    AddBox(other, {20, 20});
    GameObject* ball = MakeRect("Ball", {0, 100}, {20, 20});
    AddCircle(ball, 10);
    Rigidbody2D* body = AddBody(ball);
    auto* log = ball->AddComponent<ContactLog>();
    world.Step();  // every body has joined and been read once

    if (c.ballOff) body->SetSimulated(false);
    world.Step();
    ball->SetLayer(c.ballLayer);
    ground->SetLayer(c.groundLayer);
    if (c.otherChanges) other->SetLayer(3);
    world.Step(3);  // steps pass while the ball may be off
    if (c.otherChanges) other->SetLayer(4);
    world.Step();
    if (c.ballOff) body->SetSimulated(true);
    world.StepFor(2000);
    EXPECT_EQ(log->Lines(), c.landsOnGround ? std::vector<std::string>{"enter:Ground"} : std::vector<std::string>{});
    Physics2D::IgnoreLayerCollision(kGhostLayer, kGroundLayer, false);
  }
}

TEST(ObjectChangesTest, AReplacedTransformCarriesTheBody) {
  for (const RigidbodyType2D type : {RigidbodyType2D::Dynamic, RigidbodyType2D::Kinematic}) {
    for (const bool whileOff : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "kinematic " << (type == RigidbodyType2D::Kinematic) << ", off " << whileOff);
      World world(kStepMs);
      GameObject* gate = GameObject::Create("Gate");
      gate->transform()->SetLocalPosition({100, 0, 0});
      AddBox(gate, {40, 40});
      Rigidbody2D* body = AddBody(gate, type);
      body->SetGravityScale(0);
      world.Step();
      EXPECT_NEAR(body->position().x, 100, 1e-3);

      if (whileOff) body->SetSimulated(false);
      auto* rect = gate->AddComponent<RectTransform>();  // takes the plain transform's place
      ASSERT_EQ(gate->transform(), rect);
      world.Step(2);
      rect->SetAnchoredPosition({250, 30});
      world.Step();
      if (whileOff) body->SetSimulated(true);
      world.Step();
      EXPECT_NEAR(body->position().x, 250, 1e-3);
      EXPECT_NEAR(body->position().y, 30, 1e-3);
    }
  }
}

}  // namespace
}  // namespace tovak::engine
