#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics2d.h"
#include "engine/physics/physics_test_util.h"
#include "engine/testing/log_capture.h"

namespace tovak::engine {
namespace {

using namespace physics_test;
using testing::LogCapture;
using testing::World;

struct BallOnBox {
  GameObject* ground;
  GameObject* ball;
  ContactLog* groundLog;
  ContactLog* ballLog;
  Rigidbody2D* body;
};

// A 400 x 20 box whose top is at y 0, and a ball of radius 10 dropped from y 100.
BallOnBox MakeBallOnBox() {
  BallOnBox s;
  s.ground = MakeRect("Ground", {0, -10}, {400, 20});
  AddBox(s.ground, {400, 20});
  s.groundLog = s.ground->AddComponent<ContactLog>();
  s.ball = MakeRect("Ball", {0, 100}, {20, 20});
  AddCircle(s.ball, 10);
  s.body = AddBody(s.ball);
  s.ballLog = s.ball->AddComponent<ContactLog>();
  return s;
}

TEST(CollisionTest, BallFallingOntoBoxReportsOneEnterWithAnUpwardNormal) {
  World world(kStepMs);
  BallOnBox s = MakeBallOnBox();
  world.StepFor(2000);

  ASSERT_EQ(s.ballLog->Lines(), (std::vector<std::string>{"enter:Ground"}));
  const ContactEntry& hit = s.ballLog->entries[0];
  ASSERT_EQ(hit.contacts.size(), 1u);
  EXPECT_NEAR(hit.contacts[0].normal.x, 0, 1e-5);
  EXPECT_NEAR(hit.contacts[0].normal.y, 1, 1e-5);
  EXPECT_NEAR(hit.contacts[0].point.y, 0, 1.5);  // within Box2D's skin of the box's top

  // The box hears the same contact with the normal turned towards it.
  ASSERT_EQ(s.groundLog->Lines(), (std::vector<std::string>{"enter:Ball"}));
  EXPECT_NEAR(s.groundLog->entries[0].contacts[0].normal.y, -1, 1e-5);
  EXPECT_EQ(s.groundLog->entries[0].step, hit.step);

  // The ball came to rest on the box, and its rect says so.
  EXPECT_NEAR(RectOf(s.ball)->anchoredPosition().y, 10, 1.5);
  EXPECT_NEAR(s.body->position().y, RectOf(s.ball)->anchoredPosition().y, 1e-3);
  EXPECT_NEAR(s.body->velocity().y, 0, 1);
}

TEST(CollisionTest, BoxLandingFlatReportsTwoPointsWithTheSameNormal) {
  World world(kStepMs);
  GameObject* ground = MakeRect("Ground", {0, -10}, {400, 20});
  AddBox(ground, {400, 20});
  GameObject* crate = MakeRect("Crate", {0, 60}, {40, 20});
  AddBox(crate, {40, 20});
  AddBody(crate)->SetFreezeRotation(true);
  auto* log = crate->AddComponent<ContactLog>();
  world.StepFor(2000);
  ASSERT_EQ(log->Lines(), (std::vector<std::string>{"enter:Ground"}));
  const auto& contacts = log->entries[0].contacts;
  ASSERT_EQ(contacts.size(), 2u);
  for (const ContactPoint2D& c : contacts) {
    EXPECT_NEAR(c.normal.x, 0, 1e-5);
    EXPECT_NEAR(c.normal.y, 1, 1e-5);
  }
  EXPECT_NEAR(std::fabs(contacts[0].point.x - contacts[1].point.x), 40, 2);
}

TEST(CollisionTest, TheCollisionNamesBothCollidersAndKeepsThemAsWeakHandles) {
  World world(kStepMs);
  BallOnBox s = MakeBallOnBox();
  Collision2D kept;
  struct Keeper : Behaviour, ContactHandler2D {
    Collision2D* into = nullptr;
    void OnCollisionEnter2D(const Collision2D& c) override { *into = c; }
  };
  s.ball->AddComponent<Keeper>()->into = &kept;
  world.StepFor(2000);

  ASSERT_NE(kept.collider(), nullptr);
  EXPECT_EQ(kept.collider()->gameObject(), s.ground);
  EXPECT_EQ(kept.gameObject(), s.ground);
  EXPECT_EQ(kept.otherCollider()->gameObject(), s.ball);
  EXPECT_EQ(kept.rigidbody(), nullptr);  // the box has no body of its own
  EXPECT_EQ(kept.contactCount(), 1);
  EXPECT_THROW(kept.GetContact(1), std::out_of_range);

  Object::Destroy(s.ground);
  world.Step();
  EXPECT_EQ(kept.collider(), nullptr);
  EXPECT_EQ(kept.gameObject(), nullptr);
}

TEST(CollisionTest, BodyDestroyedFromItsOwnCallbackGoesAtTheEndOfTheFrame) {
  // 100 ms frames: five physics steps run in the frame of the hit, after the callback.
  World world(100);
  LogCapture log;
  BallOnBox s = MakeBallOnBox();
  Ref<GameObject> ball(s.ball);
  int heard = 0;
  bool stillThereInCallback = false;
  s.ballLog->react = [&](const std::string& kind, Collider2D&) {
    ++heard;
    if (kind != "enter") return;
    Object::Destroy(s.ball);
    stillThereInCallback = static_cast<bool>(ball);
  };
  world.StepUntil([&] { return heard > 0; }, 50);
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(stillThereInCallback);
  EXPECT_FALSE(ball);  // gone at the end of that frame

  // The box heard the enter, and the exit when the ball left the world; the ball heard nothing more.
  EXPECT_EQ(s.groundLog->Lines(), (std::vector<std::string>{"enter:Ball", "exit:Ball"}));
  world.Step(5);
  EXPECT_EQ(s.groundLog->entries.size(), 2u);
  EXPECT_EQ(PhysicsWorld2D::Existing()->bodyCount(), 1u);  // the box's
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST(CollisionTest, StepFromAContactCallbackIsRefused) {
  World world(kStepMs);
  LogCapture log;
  BallOnBox s = MakeBallOnBox();
  uint64_t stepsAtHit = 0;
  s.ballLog->react = [&](const std::string&, Collider2D&) {
    stepsAtHit = PhysicsWorld2D::Existing()->stepCount();
    Physics2D::Simulate(0.02f);
  };
  world.StepFor(2000);
  ASSERT_EQ(s.ballLog->entries.size(), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Physics2D: a step cannot run inside a step or from a contact callback"));
  EXPECT_EQ(s.ballLog->entries[0].step, stepsAtHit);
}

TEST(CollisionTest, IgnoredLayersNeitherCollideNorTrigger) {
  World world(kStepMs);
  BallOnBox s = MakeBallOnBox();
  s.ground->SetLayer(9);
  s.ball->SetLayer(8);
  Physics2D::IgnoreLayerCollision(8, 9);
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(9, 8));
  world.StepFor(1000);
  EXPECT_TRUE(s.ballLog->entries.empty());
  EXPECT_LT(RectOf(s.ball)->anchoredPosition().y, -100);  // fell through

  // Moving the ball to another layer lets it touch again.
  Physics2D::IgnoreLayerCollision(8, 9, false);
  RectOf(s.ball)->SetAnchoredPosition({0, 50});
  s.body->SetVelocity({0, 0});
  world.StepFor(1000);
  EXPECT_EQ(s.ballLog->Lines(), (std::vector<std::string>{"enter:Ground"}));
}

TEST(CollisionTest, ExceptionInOneHandlerIsLoggedAndTheOthersStillHear) {
  World world(kStepMs);
  LogCapture log;
  BallOnBox s = MakeBallOnBox();
  struct Thrower : Behaviour, ContactHandler2D {
    void OnCollisionEnter2D(const Collision2D&) override { throw std::runtime_error("boom"); }
  };
  // Between the box's first log and this one: the later one still hears.
  s.ground->AddComponent<Thrower>();
  auto* late = s.ground->AddComponent<ContactLog>();
  world.StepFor(2000);
  EXPECT_EQ(late->Lines(), (std::vector<std::string>{"enter:Ball"}));
  EXPECT_EQ(s.ballLog->Lines(), (std::vector<std::string>{"enter:Ground"}));
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Exception, "boom"));
}

}  // namespace
}  // namespace tovak::engine
