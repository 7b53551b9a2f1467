#pragma once
// A dynamic body's mass set from its rigidbody's: Box2D's mass data from the body's shapes, scaled to
// the rigidbody's mass. Not while the world steps.

#include <box2d/box2d.h>

namespace tovak::engine::detail {

// Gives a dynamic body `mass`, its shapes' inertia scaled to it: Box2D's ResetMassData, then SetMassData
// of the scaled data. `shapesCurrent`: Box2D has just made the body's mass data from its shapes (SetType to
// a moving type, SetFixedRotation) and nothing changed since, so it is not made from the shapes again.
void ApplyScaledMass(b2Body& body, float mass, bool shapesCurrent);

}  // namespace tovak::engine::detail
