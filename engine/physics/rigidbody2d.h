#pragma once
// A 2D rigid body on its object; the colliders on the same object are its shapes (physics2d.h gives the
// units and the step). Values set before the body joins the world (while the object is inactive, or
// while a layout is being built) are kept and applied when it does. A body that leaves the world (its
// object deactivated, this component disabled or destroyed) comes back at rest. Disabling this component
// leaves the object's colliders behind as a static body; SetSimulated(false) takes them out as well.
//
// Body types:
//   Dynamic    moved by gravity, forces, velocity and contacts.
//   Kinematic  moved only by its velocity, MovePosition or its transform; pushes dynamic bodies and is
//              not pushed. It touches dynamic bodies only, unless useFullKinematicContacts is set.
//   Static     does not move except with its transform.
//
// A body that follows recorded points: make it Kinematic with useFullKinematicContacts and set its
// transform (a RectTransform's anchoredPosition) to the next point once per physics step. It then
// reports collision enter, with its contact normals, against static and kinematic colliders (pegs) and
// trigger contacts with every trigger (slots, zones), and it never responds physically.
// How this is done: such a body keeps a Box2D body and fixtures, but the world keeps that body switched off
// in Box2D (out of its broad phase and solver) and does their part itself: it moves the body by its
// velocity as Box2D would (no gravity, no damping; MovePosition reaches its target at the step) and finds
// its contacts with Box2D's own shape tests (replayed_contacts.h). The contacts begin and end, with their
// manifolds, where Box2D's do, but no impulse reaches either body, and its velocity stays what
// MovePosition or SetVelocity made it.
// NOTE: it does not push dynamic bodies either, as a plain kinematic body would.

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace tovak::engine {

namespace detail {
struct BodyRecord;
}
class PhysicsWorld2D;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
// Discrete: checked at each step, so a fast body may pass through a thin collider. Continuous: swept
// between steps against every other body; while one is in the world, Box2D sweeps every dynamic body
// against the static ones too.
enum class CollisionDetectionMode2D { Discrete, Continuous };
// Force: applied over the next step (units·kg/s²). Impulse: a change of momentum at once (units·kg/s).
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D final : public Behaviour {
 public:
  Rigidbody2D();
  ~Rigidbody2D() override;

  RigidbodyType2D bodyType() const { return body_type_; }
  void SetBodyType(RigidbodyType2D type);
  bool isKinematic() const { return body_type_ == RigidbodyType2D::Kinematic; }
  void SetIsKinematic(bool kinematic) { SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }
  bool useFullKinematicContacts() const { return full_kinematic_contacts_; }
  void SetUseFullKinematicContacts(bool full);

  // Off: the body and its colliders leave the simulation (touching contacts exit) until it is on again.
  bool simulated() const { return simulated_; }
  void SetSimulated(bool simulated);

  float gravityScale() const { return gravity_scale_; }
  void SetGravityScale(float scale);
  // In kg; at least 0.0001. Dynamic bodies only.
  float mass() const { return mass_; }
  void SetMass(float mass);
  // Linear and angular damping, per second; at least 0.
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angular_drag_; }
  void SetAngularDrag(float drag);
  bool freezeRotation() const { return freeze_rotation_; }
  void SetFreezeRotation(bool freeze);
  CollisionDetectionMode2D collisionDetectionMode() const { return detection_; }
  void SetCollisionDetectionMode(CollisionDetectionMode2D mode);

  // In units per second and degrees per second.
  Vector2 velocity() const;
  void SetVelocity(Vector2 unitsPerSecond);
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);

  // The body's world position (units) and rotation (degrees); the transform's while not in the world
  // (nor yet: a body joins at the next step).
  Vector2 position() const;
  float rotation() const;

  // Moves the body to the world position (or rotation) over the next step, sweeping for contacts on the
  // way; its velocity is as before once the step is done. The last call before a step wins.
  void MovePosition(Vector2 position);
  void MoveRotation(float degrees);

  // Dynamic bodies only (ignored otherwise); wakes the body.
  void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);

  bool IsSleeping() const;
  void WakeUp();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld2D;

  // Tells the world after a setting changed, while the body is in it.
  void SettingChanged();

  RigidbodyType2D body_type_ = RigidbodyType2D::Dynamic;
  bool full_kinematic_contacts_ = false;
  bool simulated_ = true;
  float gravity_scale_ = 1;
  float mass_ = 1;
  float drag_ = 0;
  float angular_drag_ = 0.05f;
  bool freeze_rotation_ = false;
  CollisionDetectionMode2D detection_ = CollisionDetectionMode2D::Discrete;
  // Kept while not in the world, and restored after a MovePosition step.
  Vector2 velocity_;
  float angular_velocity_ = 0;
  bool has_move_position_ = false;
  bool has_move_rotation_ = false;
  Vector2 move_position_;
  float move_rotation_ = 0;

  detail::BodyRecord* record_ = nullptr;  // set while in the world
};

}  // namespace tovak::engine
