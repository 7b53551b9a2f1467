/*
 * Forwards static calls to the current engine run's PhysicsWorld2D: the getters never create a
 * world, while the other calls make one on demand and do nothing without an engine.
 */
#include "engine/physics/physics2d.h"

#include "engine/physics/physics_world.h"

namespace tovak::engine {

Vector2 Physics2D::gravity() {
  const PhysicsWorld2D* world = PhysicsWorld2D::Existing();
  // Without a world this is (0, -981), the same value a new world starts with.
  return world ? world->gravity() : Vector2{0, -9.81f * kUnitsPerMeter};
}

void Physics2D::SetGravity(Vector2 unitsPerSecondSquared) {
  if (PhysicsWorld2D* world = PhysicsWorld2D::Instance()) world->SetGravity(unitsPerSecondSquared);
}

void Physics2D::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (PhysicsWorld2D* world = PhysicsWorld2D::Instance()) world->SetIgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int layer1, int layer2) {
  const PhysicsWorld2D* world = PhysicsWorld2D::Existing();
  // Layers outside 0..31 also read as false.
  return world && world->IgnoresLayerCollision(layer1, layer2);
}

void Physics2D::Simulate(float seconds) {
  // Zero, negative or non-finite seconds leave the world unstepped.
  if (PhysicsWorld2D* world = PhysicsWorld2D::Instance()) world->Step(seconds);
}

}  // namespace tovak::engine
