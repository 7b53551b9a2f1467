/*
 * Feeds zero, huge, infinite and NaN values into colliders, bodies, transforms and gravity, one
 * case per fresh world. After each case the simulation runs on, the ball is checked for finite
 * values where that can be expected, and a new ball must still land on the ground.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/physics/physics2d.h"
#include "engine/physics/physics_test_util.h"
#include "engine/testing/log_capture.h"

namespace tovak::engine {
namespace {

using namespace physics_test;
using testing::LogCapture;
using testing::World;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Both components must be finite, so infinities fail as well as NaN.
bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Box2D checks its inputs with assertions that end the process: none of these may reach it, and none may
// leave a NaN in a body or a transform that was sound.
TEST(BadValuesTest, OddShapesTransformsAndInputsNeverBreakTheWorld) {
  struct Case {
    const char* name;
    std::function<void(GameObject* ball, Rigidbody2D* body, GameObject* holder)> apply;
    bool ballStaysSound;  // false where the ball's own transform was made unsound by the case itself
  };
  // Bad input is stopped at different depths. Collider2D::SetOffset turns {kNaN, 1} into {0, 1} at
  // once, while an infinite radius passes the clean-up in SetRadius, which changes only NaN and
  // negative values.
  const std::vector<Case> cases = {
      {"a dynamic box of no size", [](GameObject* b, Rigidbody2D*, GameObject*) { AddBox(b, {0, 0}); }, true},
      {"a tiny circle far from its body",
       [](GameObject* b, Rigidbody2D*, GameObject*) {
         CircleCollider2D* c = AddCircle(b, 0);
         // Changing the offset after the collider was added sends the far position through
         // ShapeChanged rather than only through the first build.
         c->SetOffset({5000, 0});
       },
       true},
      {"a tiny box far from its body",
       [](GameObject* b, Rigidbody2D*, GameObject*) { AddBox(b, {0, 0})->SetOffset({0, -8000}); }, true},
      {"an infinite radius", [](GameObject* b, Rigidbody2D*, GameObject*) { AddCircle(b, kInf); }, true},
      {"a NaN offset", [](GameObject* b, Rigidbody2D*, GameObject*) { AddBox(b, {10, 10})->SetOffset({kNaN, 1}); }, true},
      {"a NaN velocity", [](GameObject*, Rigidbody2D* r, GameObject*) { r->SetVelocity({kNaN, 0}); }, true},
      {"an infinite force", [](GameObject*, Rigidbody2D* r, GameObject*) { r->AddForce({0, kInf}); }, true},
      {"a NaN move", [](GameObject*, Rigidbody2D* r, GameObject*) { r->MovePosition({kNaN, kNaN}); }, true},
      {"a NaN angular velocity", [](GameObject*, Rigidbody2D* r, GameObject*) { r->SetAngularVelocity(kNaN); }, true},
      {"a holder scaled to nothing", [](GameObject*, Rigidbody2D*, GameObject* h) { h->transform()->SetLocalScale({0, 0, 1}); }, true},
      {"a NaN position", [](GameObject* b, Rigidbody2D*, GameObject*) { RectOf(b)->SetAnchoredPosition({kNaN, 0}); }, false},
      {"a NaN gravity", [](GameObject*, Rigidbody2D*, GameObject*) { Physics2D::SetGravity({kNaN, kNaN}); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world(kStepMs);
    LogCapture log;
    GameObject* ground = MakeRect("Ground", {0, -10}, {400, 20});
    AddBox(ground, {400, 20});
    GameObject* holder = MakeRect("Holder", {0, 0}, {1000, 1000});
    GameObject* ball = MakeRect("Ball", {0, 100}, {20, 20}, holder);
    AddCircle(ball, 10);
    Rigidbody2D* body = AddBody(ball);
    // A few steps first, so the bad value reaches a body that is already being simulated.
    world.Step(5);
    c.apply(ball, body, holder);
    world.Step(60);
    if (c.ballStaysSound) {
      EXPECT_TRUE(Finite(body->position()));
      EXPECT_TRUE(Finite(RectOf(ball)->anchoredPosition()));
      EXPECT_TRUE(std::isfinite(body->rotation()));
    }
    // The world goes on: a second ball still falls onto the ground.
    GameObject* probe = MakeRect("Probe", {100, 60}, {20, 20});
    // The probe stands at x = 100, away from the ball's column but still over the ground, which
    // spans -200 to 200.
    AddCircle(probe, 10);
    Rigidbody2D* probeBody = AddBody(probe);
    world.Step(100);
    // The ground's top is at -10 + 20 / 2 = 0, so a circle of radius 10 rests with its centre at
    // 10. In the gravity case this also shows that the NaN did not stop things from falling.
    EXPECT_NEAR(probeBody->position().y, 10, 1.5);
  }
}

}  // namespace
}  // namespace tovak::engine
