// The mass set right after Box2D made a body's mass data from its shapes, without making it again,
// against the same bodies made again first: over seeded bodies (circles and boxes off centre, fixed
// rotation, bodies turned and moving, velocities of -0 and NaN) every mass, inertia, centre and velocity
// term comes out bit for bit the same, and the bodies sleep and wake alike.

#include "engine/physics/body_mass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>

namespace tovak::engine::detail {
namespace {

struct Case {
  b2Vec2 position;
  float angle = 0;
  b2Vec2 velocity;
  float angularVelocity = 0;
  bool fixedRotation = false;
  bool turnedFixed = false;  // the fixed rotation comes with SetFixedRotation rather than the type
  b2BodyType from = b2_staticBody;
  float mass = 1;
};

// The bits of everything a mass change can touch.
std::string Bits(const b2Body& body) {
  b2MassData data;
  body.GetMassData(&data);
  const float values[] = {data.mass,  data.I,  data.center.x,  data.center.y,  body.GetWorldCenter().x,
                          body.GetWorldCenter().y, body.GetLinearVelocity().x, body.GetLinearVelocity().y,
                          body.GetAngularVelocity(), body.GetInertia(), body.GetMass()};
  std::string bits(reinterpret_cast<const char*>(values), sizeof values);
  bits += body.IsAwake() ? "awake" : "asleep";
  return bits;
}

// A body of `c` in `world` with one or two shapes, turned dynamic as the physics world turns one, then
// given the case's mass.
b2Body* Make(b2World& world, const Case& c, std::mt19937& shapes, bool shapesCurrent) {
  b2BodyDef def;
  def.type = c.from;
  def.position = c.position;
  def.angle = c.angle;
  def.awake = false;
  b2Body* body = world.CreateBody(&def);
  const int count = 1 + static_cast<int>(shapes() % 2);
  for (int i = 0; i < count; ++i) {
    std::uniform_real_distribution<float> at(-2, 2), size(0.05f, 1.5f);
    b2CircleShape circle;
    b2PolygonShape box;
    b2FixtureDef fixture;
    if (shapes() % 2 == 0) {
      circle.m_radius = size(shapes);
      circle.m_p.Set(at(shapes), at(shapes));
      fixture.shape = &circle;
    } else {
      box.SetAsBox(size(shapes), size(shapes), b2Vec2(at(shapes), at(shapes)), at(shapes));
      fixture.shape = &box;
    }
    fixture.density = shapes() % 5 == 0 ? 2.5f : 1.0f;
    body->CreateFixture(&fixture);
  }
  body->SetType(b2_dynamicBody);
  body->SetLinearVelocity(c.velocity);
  body->SetAngularVelocity(c.angularVelocity);
  if (c.turnedFixed) body->SetFixedRotation(c.fixedRotation);
  ApplyScaledMass(*body, c.mass, shapesCurrent);
  return body;
}

TEST(BodyMassTest, TheMassSetRightAfterBox2DMadeItFromTheShapesIsTheMassSetAfterMakingItAgain) {
  std::mt19937 draws(17);
  std::uniform_real_distribution<float> any(-30, 30);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int i = 0; i < 400; ++i) {
    Case c;
    c.position.Set(any(draws), any(draws));
    c.angle = any(draws) / 10;
    c.velocity.Set(draws() % 3 == 0 ? -0.0f : any(draws), draws() % 3 == 0 ? -0.0f : any(draws));
    const uint32_t spin = draws() % 4;
    c.angularVelocity = spin == 0 ? 0.0f : spin == 1 ? -0.0f : spin == 2 ? -any(draws) : any(draws);
    if (i % 50 == 7) c.angularVelocity = nan;
    c.fixedRotation = draws() % 3 == 0;
    c.turnedFixed = c.fixedRotation;
    c.from = draws() % 2 == 0 ? b2_staticBody : b2_kinematicBody;
    c.mass = i % 40 == 0 ? 0.0f : std::fabs(any(draws)) + 0.01f;
    const uint32_t seed = static_cast<uint32_t>(draws());
    b2World plain(b2Vec2(0, -10)), shortcut(b2Vec2(0, -10));
    std::mt19937 plainShapes(seed), shortcutShapes(seed);
    const b2Body* made = Make(plain, c, plainShapes, false);
    const b2Body* kept = Make(shortcut, c, shortcutShapes, true);
    ASSERT_EQ(Bits(*made), Bits(*kept)) << "case " << i;
    // The same motion after: a few steps of each world.
    for (int step = 0; step < 5; ++step) {
      plain.Step(1.0f / 50, 8, 3);
      shortcut.Step(1.0f / 50, 8, 3);
    }
    ASSERT_EQ(Bits(*made), Bits(*kept)) << "case " << i << " after 5 steps";
  }
}

}  // namespace
}  // namespace tovak::engine::detail
