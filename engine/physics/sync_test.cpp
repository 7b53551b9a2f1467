#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/physics_test_util.h"

namespace tovak::engine {
namespace {

using namespace physics_test;
using testing::World;

void ExpectNear(Vector2 actual, Vector2 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(SyncTest, RectMovedByItsAnchoredPositionMovesItsBody) {
  World world(kStepMs);
  GameObject* canvas = MakeRect("Canvas", {50, 20}, {1000, 1000});
  GameObject* gate = MakeRect("Gate", {0, 0}, {40, 40}, canvas);
  AddBox(gate, {40, 40});
  Rigidbody2D* body = AddBody(gate, RigidbodyType2D::Kinematic);
  world.Step();
  ExpectNear(body->position(), {50, 20});

  RectOf(gate)->SetAnchoredPosition({300, 200});
  world.Step();
  ExpectNear(body->position(), {350, 220});

  // Moving an ancestor moves it too.
  RectOf(canvas)->SetAnchoredPosition({150, 20});
  world.Step();
  ExpectNear(body->position(), {450, 220});
}

TEST(SyncTest, BodyFollowsWhateverMovesItsRect) {
  // A kinematic body on a rect anchored to its parent's top-right corner, two levels under a root.
  struct Case {
    const char* name;
    std::function<void(GameObject* root, GameObject* parent, GameObject* self)> change;
  };
  const std::vector<Case> cases = {
      {"its parent resized", [](GameObject*, GameObject* p, GameObject*) { RectOf(p)->SetSizeDelta({300, 100}); }},
      {"its root moved", [](GameObject* r, GameObject*, GameObject*) { RectOf(r)->SetAnchoredPosition({-40, 70}); }},
      {"its root turned", [](GameObject* r, GameObject*, GameObject*) { r->transform()->SetLocalEulerAngles({0, 0, 30}); }},
      {"its parent scaled", [](GameObject*, GameObject* p, GameObject*) { p->transform()->SetLocalScale({2, 2, 1}); }},
      {"its anchors stretched", [](GameObject*, GameObject*, GameObject* o) { RectOf(o)->SetAnchorMin({0, 0}); }},
      {"its pivot moved between stretched anchors",
       [](GameObject*, GameObject*, GameObject* o) {
         RectOf(o)->SetAnchorMin({0, 0});
         RectOf(o)->SetAnchoredPosition({0, 0});
         RectOf(o)->SetPivot({0, 0});
       }},
      {"its position set in the world", [](GameObject*, GameObject*, GameObject* o) { o->transform()->SetPosition({5, 6, 0}); }},
      {"it moved to another parent",
       [](GameObject* r, GameObject*, GameObject* o) { o->transform()->SetParent(r->transform(), false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world(kStepMs);
    GameObject* root = MakeRect("Root", {10, 10}, {1000, 1000});
    GameObject* parent = MakeRect("Parent", {0, 0}, {200, 200}, root);
    GameObject* self = MakeRect("Self", {-20, -20}, {20, 20}, parent);
    RectOf(self)->SetAnchorMin({1, 1});
    RectOf(self)->SetAnchorMax({1, 1});
    AddBox(self, {20, 20});
    Rigidbody2D* body = AddBody(self, RigidbodyType2D::Kinematic);
    world.Step(2);
    ExpectNear(body->position(), WorldPosition(self));
    const Vector2 before = body->position();
    c.change(root, parent, self);
    world.Step();
    ExpectNear(body->position(), WorldPosition(self));
    EXPECT_FALSE(before == body->position());
  }
}

TEST(SyncTest, StaticColliderFollowsItsRect) {
  // A trigger with no body of its own is moved onto a resting ball: the ball hears it at the new place.
  World world(kStepMs);
  GameObject* zone = MakeRect("Zone", {300, 0}, {50, 50});
  AddBox(zone, {50, 50}, true);
  GameObject* ball = MakeRect("Ball", {0, 0}, {20, 20});
  AddCircle(ball, 10);
  AddBody(ball)->SetGravityScale(0);
  auto* log = ball->AddComponent<ContactLog>();
  world.Step(3);
  EXPECT_TRUE(log->entries.empty());

  RectOf(zone)->SetAnchoredPosition({0, 0});
  world.Step();
  EXPECT_EQ(log->Lines(), (std::vector<std::string>{"trigger-enter:Zone"}));
}

TEST(SyncTest, FallingBodyWritesItsPositionBackToItsRect) {
  World world(kStepMs);
  GameObject* canvas = MakeRect("Canvas", {0, 0}, {1000, 1000});
  canvas->transform()->SetLocalScale({0.5f, 0.5f, 1});
  GameObject* ball = MakeRect("Ball", {0, 400}, {20, 20}, canvas);
  AddCircle(ball, 10);
  Rigidbody2D* body = AddBody(ball);
  world.Step(25);  // half a second

  // Half a second of gravity, in world units, and twice that in the canvas's layout units.
  const float fallen = 200 - body->position().y;
  EXPECT_NEAR(fallen, 0.5f * 981 * 0.5f * 0.5f, 0.05f * 981 * 0.25f);
  EXPECT_NEAR(RectOf(ball)->anchoredPosition().y, 400 - 2 * fallen, 1e-2);
  ExpectNear(WorldPosition(ball), body->position());
  EXPECT_FLOAT_EQ(RectOf(ball)->anchoredPosition().x, 0);
}

TEST(SyncTest, PlainTransformsCarryBodiesAsRectsDo) {
  World world(kStepMs);
  GameObject* holder = GameObject::Create("Holder");
  holder->transform()->SetLocalPosition({100, 0, 0});
  GameObject* ball = GameObject::Create("Ball", holder);
  ball->transform()->SetLocalPosition({0, 50, 0});
  AddCircle(ball, 10);
  Rigidbody2D* body = AddBody(ball);
  body->SetGravityScale(0);
  world.Step();
  ExpectNear(body->position(), {100, 50});

  ball->transform()->SetLocalPosition({20, 50, 0});
  world.Step();
  ExpectNear(body->position(), {120, 50});

  body->SetVelocity({0, -100});
  world.Step(10);
  EXPECT_NEAR(ball->transform()->localPosition().y, 30, 1e-2);
}

TEST(SyncTest, SpinningBodyTurnsItsTransform) {
  World world(kStepMs);
  GameObject* wheel = MakeRect("Wheel", {0, 0}, {20, 20});
  AddCircle(wheel, 10);
  Rigidbody2D* body = AddBody(wheel);
  body->SetGravityScale(0);
  body->SetAngularDrag(0);
  body->SetAngularVelocity(90);
  world.Step(50);
  EXPECT_NEAR(body->rotation(), 90, 0.01);
  EXPECT_NEAR(wheel->transform()->localEulerAngles().z, 90, 0.01);
}

TEST(SyncTest, CollidersFollowTheObjectsScale) {
  // A ball of radius 20 in a canvas scaled by a half is a ball of radius 10 in the world.
  World world(kStepMs);
  GameObject* ground = MakeRect("Ground", {0, -10}, {400, 20});
  AddBox(ground, {400, 20});
  GameObject* canvas = MakeRect("Canvas", {0, 0}, {1000, 1000});
  canvas->transform()->SetLocalScale({0.5f, 0.5f, 1});
  GameObject* ball = MakeRect("Ball", {0, 100}, {40, 40}, canvas);
  AddCircle(ball, 20);
  Rigidbody2D* body = AddBody(ball);
  world.Step(100);
  EXPECT_NEAR(body->position().y, 10, 1.5);

  // Scaling the canvas up at run time grows the ball where it lies.
  canvas->transform()->SetLocalScale({1, 1, 1});
  world.Step(100);
  EXPECT_NEAR(body->position().y, 20, 1.5);
}

TEST(SyncTest, RigidbodyAddedAtRunTimeTakesOverItsObjectsColliders) {
  World world(kStepMs);
  GameObject* crate = MakeRect("Crate", {0, 100}, {20, 20});
  AddBox(crate, {20, 20});
  world.Step(5);
  EXPECT_FLOAT_EQ(RectOf(crate)->anchoredPosition().y, 100);  // static: it stays

  Rigidbody2D* body = AddBody(crate);
  EXPECT_EQ(crate->GetComponent<BoxCollider2D>()->attachedRigidbody(), body);
  world.Step(10);
  const float y = RectOf(crate)->anchoredPosition().y;
  EXPECT_LT(y, 100);

  Object::Destroy(body);
  world.Step();
  EXPECT_EQ(crate->GetComponent<BoxCollider2D>()->attachedRigidbody(), nullptr);
  const float stopped = RectOf(crate)->anchoredPosition().y;
  world.Step(10);
  EXPECT_FLOAT_EQ(RectOf(crate)->anchoredPosition().y, stopped);  // static again
  EXPECT_EQ(PhysicsWorld2D::Existing()->bodyCount(), 1u);
}

TEST(SyncTest, MovePositionArrivesInOneStepAndLeavesTheVelocityAsItWas) {
  World world(kStepMs);
  GameObject* plane = MakeRect("Plane", {0, 0}, {20, 20});
  AddBox(plane, {20, 20});
  Rigidbody2D* body = AddBody(plane, RigidbodyType2D::Kinematic);
  body->SetVelocity({10, 0});
  world.Step();
  body->MovePosition({100, 50});
  world.Step();
  ExpectNear(body->position(), {100, 50}, 1e-2f);
  ExpectNear(RectOf(plane)->anchoredPosition(), {100, 50}, 1e-2f);
  ExpectNear(body->velocity(), {10, 0});
}

TEST(SyncTest, ValuesSetBeforeTheBodyJoinsAreKept) {
  World world(kStepMs);
  GameObject* chip = MakeRect("Chip", {0, 0}, {20, 20});
  chip->SetActive(false);
  AddCircle(chip, 10);
  Rigidbody2D* body = AddBody(chip);
  body->SetGravityScale(0);
  body->SetVelocity({50, 0});
  EXPECT_EQ(body->velocity().x, 50);
  chip->SetActive(true);
  world.Step(50);  // one second
  EXPECT_NEAR(body->position().x, 50, 0.1);
}

TEST(SyncTest, CollidersMadeBetweenStepsJoinAtTheNextStepAsTheyAreThen) {
  // A resting ball that has fallen asleep, and what happens around it between two steps.
  World world(kStepMs);
  GameObject* ball = MakeRect("Ball", {0, 0}, {20, 20});
  AddCircle(ball, 10);
  Rigidbody2D* body = AddBody(ball);
  body->SetGravityScale(0);
  auto* log = ball->AddComponent<ContactLog>();
  world.Step(60);
  ASSERT_TRUE(body->IsSleeping());
  const size_t bodies = PhysicsWorld2D::Existing()->bodyCount();

  // Made and taken away again before a step: nothing is left and nobody hears of it.
  GameObject* brief = MakeRect("Brief", {0, 0}, {50, 50});
  AddBox(brief, {50, 50}, true);
  brief->SetActive(false);
  // A trigger body switched off before its first step stays out of the world until it is switched on.
  GameObject* held = MakeRect("Held", {0, 0}, {50, 50});
  AddBox(held, {50, 50}, true);
  Rigidbody2D* heldBody = AddBody(held, RigidbodyType2D::Kinematic);
  heldBody->SetSimulated(false);
  world.Step(2);
  EXPECT_TRUE(log->entries.empty());
  EXPECT_EQ(PhysicsWorld2D::Existing()->bodyCount(), bodies + 1);
  ASSERT_TRUE(body->IsSleeping());

  // A static trigger made where the sleeping ball rests wakes it: the ball hears it at the next step.
  GameObject* zone = MakeRect("Zone", {0, 0}, {50, 50});
  AddBox(zone, {50, 50}, true);
  world.Step();
  EXPECT_EQ(log->Lines(), (std::vector<std::string>{"trigger-enter:Zone"}));

  heldBody->SetSimulated(true);
  world.Step();
  EXPECT_EQ(log->Lines(), (std::vector<std::string>{"trigger-enter:Zone", "trigger-enter:Held", "trigger-stay:Zone"}));
}

}  // namespace
}  // namespace tovak::engine
