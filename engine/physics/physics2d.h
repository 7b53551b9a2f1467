#pragma once
// The engine's 2D physics, on Box2D: settings and the rules that hold for every body and collider.
//
// Components (addable at run time to any object, with a Transform or a RectTransform):
//   Rigidbody2D (rigidbody2d.h)                        dynamic, kinematic or static body
//   CircleCollider2D, BoxCollider2D (collider2d.h)     shapes; solid or trigger
//   ContactHandler2D (contacts.h)                      what a behaviour derives from to hear contacts
//
// Units: this API speaks the engine's world units (a canvas's layout units while the canvas is not
// scaled), seconds and degrees. The solver works in metres at one fixed scale, kUnitsPerMeter units to the
// metre, so a 40-unit chip is a 0.4 m ball, in the size range Box2D is tuned for.
//
// Bodies and transforms: a collider without a Rigidbody2D on its own object is static. Each fixed step,
// before solving, every body is placed where its object's transform is when the transform was moved
// since the last step (by game code, a tween, a layout or an ancestor); after solving, each body that
// moved writes its position and rotation back to its transform (a RectTransform's anchoredPosition
// follows). Collider sizes follow the object's scale. Only the rotation about z counts.
//
// The step: the world is a behaviour on a "Physics2DWorld" object kept across scene loads, made by the
// first physics component. Its FixedUpdate steps Box2D by Time::fixedDeltaTime(), so the physics runs as
// often as the frame loop's fixed step, whose catch-up after a long frame is capped by
// Time::maximumDeltaTime(). A behaviour made after the world (every chip, gate or car made after the
// board's first collider) has the moves its FixedUpdate makes simulated in the next step, after the
// contacts of the current one were delivered.
//
// Contacts: Box2D's callbacks only record. After the step and the write-back, in the order they happened:
// collision enter and exit, trigger enter and exit; then trigger stay for every pair that overlapped
// before this step and still does. Each goes to the ContactHandler2D behaviours on the collider's object,
// enabled or not (so a handler can enable itself), as long as the object is active and not being
// destroyed. A contact that ends because of a call (a collider or body disabled or destroyed, an object
// deactivated, a body type, simulated flag or trigger flag changed) reports its exit before that call
// returns; an enter is never delivered for a contact that already ended, nor an exit without its enter.
// Objects destroyed from a callback go at the end of the frame, as everywhere.
//
// Contacts need a dynamic body on at least one side, as in Box2D: two static colliders never touch, nor
// does a plain kinematic body touch a static one. A kinematic body that must report its contacts with
// static colliders sets useFullKinematicContacts (rigidbody2d.h says how).
//
// Bad values: Box2D ends the process on some inputs and spreads NaN from others, so neither reaches it.
// A transform that is not at a finite place leaves its body where it was (with one warning line); a
// velocity, force, move or gravity that is not finite is ignored; a shape's size is kept above a small
// minimum (and non-finite sizes get it), so a collider of size 0 is a point that still touches.
//
// Determinism: the same scene stepped the same way gives the same positions, bit for bit, in one build:
// bodies and contacts are visited in creation order and nothing depends on addresses or the clock.

#include "engine/core/math.h"

namespace tovak::engine {

class Physics2D {
 public:
  static constexpr float kUnitsPerMeter = 100.0f;
  static constexpr int kLayerCount = 32;

  // In units per second squared; (0, -9.81 m/s²) to start with. Main thread.
  static Vector2 gravity();
  static void SetGravity(Vector2 unitsPerSecondSquared);

  // Colliders on objects of these two layers (0..31) neither collide nor trigger; every pair does to
  // start with. Touching pairs end at the next step. Main thread.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);

  // Steps the world once by `seconds` now, as the fixed step does, and delivers its contacts before
  // returning; for tools that drive the physics themselves. Main thread; refused (an error line) from a
  // contact callback.
  static void Simulate(float seconds);
};

}  // namespace tovak::engine
