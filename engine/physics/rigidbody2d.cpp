/*
 * Keeps a body's settings in its own fields and passes changes on to the physics world, which owns
 * the stepping. While record_ is null, setters only store values; once it is set, they also have
 * the world refresh the body, or write velocities straight to Box2D. Velocity reads come from the
 * live body then, and from the stored fields otherwise. Units and degrees are converted to Box2D's
 * meters and radians at this boundary.
 */
#include "engine/physics/rigidbody2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/physics/box2d_units.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/pose_cache.h"

namespace tovak::engine {

using detail::ToMeters;
using detail::ToUnits;

namespace {
// NaN and both infinities become 0, as does a negative: -2 gives 0, 0.5 stays.
float NonNegative(float v) { return std::isfinite(v) ? std::max(0.0f, v) : 0.0f; }
bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

// Made at once, so that the world's FixedUpdate comes before that of behaviours made after this body.
Rigidbody2D::Rigidbody2D() { PhysicsWorld2D::Instance(); }

Rigidbody2D::~Rigidbody2D() {
  if (PhysicsWorld2D* world = PhysicsWorld2D::Existing()) world->DetachRigidbody(*this);
}

void Rigidbody2D::OnEnable() {
  if (PhysicsWorld2D* world = PhysicsWorld2D::Instance()) world->AttachRigidbody(*this);
}

void Rigidbody2D::OnDisable() {
  if (PhysicsWorld2D* world = PhysicsWorld2D::Existing()) world->DetachRigidbody(*this);
}

void Rigidbody2D::SettingChanged() {
  // Without a record the new value simply waits in its field.
  if (!record_) return;
  if (PhysicsWorld2D* world = PhysicsWorld2D::Existing()) world->RefreshRigidbody(*this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  // Setting the same type again stops here, so repeated calls cost no refresh.
  if (body_type_ == type) return;
  body_type_ = type;
  SettingChanged();
}

void Rigidbody2D::SetUseFullKinematicContacts(bool full) {
  if (full_kinematic_contacts_ == full) return;
  full_kinematic_contacts_ = full;
  SettingChanged();
}

void Rigidbody2D::SetSimulated(bool simulated) {
  if (simulated_ == simulated) return;
  simulated_ = simulated;
  SettingChanged();
}

void Rigidbody2D::SetGravityScale(float scale) {
  // A negative scale is kept and lifts the body; only a non-finite one becomes 0.
  gravity_scale_ = std::isfinite(scale) ? scale : 0.0f;
  SettingChanged();
}

void Rigidbody2D::SetMass(float mass) {
  // -5 gives 0.0001, but NaN or infinity gives 1, so the mass is always positive.
  mass_ = std::isfinite(mass) ? std::max(0.0001f, mass) : 1.0f;
  SettingChanged();
}

void Rigidbody2D::SetDrag(float drag) {
  drag_ = NonNegative(drag);
  SettingChanged();
}

void Rigidbody2D::SetAngularDrag(float drag) {
  angular_drag_ = NonNegative(drag);
  SettingChanged();
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
  if (freeze_rotation_ == freeze) return;
  freeze_rotation_ = freeze;
  SettingChanged();
}

void Rigidbody2D::SetCollisionDetectionMode(CollisionDetectionMode2D mode) {
  if (detection_ == mode) return;
  detection_ = mode;
  SettingChanged();
}

Vector2 Rigidbody2D::velocity() const {
  // Gravity and contacts change the live velocity, so velocity_ may lag behind it while a record
  // exists.
  return record_ ? ToUnits(record_->body->GetLinearVelocity()) : velocity_;
}

void Rigidbody2D::SetVelocity(Vector2 unitsPerSecond) {
  if (!Finite(unitsPerSecond)) return;
  velocity_ = unitsPerSecond;
  if (!record_) return;
  record_->restoreLinear = false;  // a velocity set meanwhile is the one to keep after a MovePosition
  record_->body->SetLinearVelocity(ToMeters(unitsPerSecond));
}

float Rigidbody2D::angularVelocity() const {
  return record_ ? record_->body->GetAngularVelocity() * Mathf::Rad2Deg : angular_velocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  if (!std::isfinite(degreesPerSecond)) return;
  angular_velocity_ = degreesPerSecond;
  if (!record_) return;
  // As for the linear part: the spin set here must outlast a pending restore.
  record_->restoreAngular = false;
  record_->body->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
}

Vector2 Rigidbody2D::position() const {
  // While joining, the body's own pose is not used yet, so the transform answers.
  if (record_ && !record_->joining) return ToUnits(record_->body->GetPosition());
  const Vector3 p = transform()->position();
  return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
  if (record_ && !record_->joining) return record_->body->GetAngle() * Mathf::Rad2Deg;
  return ZAngle(transform()->rotation()) * Mathf::Rad2Deg;
}

void Rigidbody2D::MovePosition(Vector2 position) {
  if (!Finite(position)) return;
  // Nothing moves here: position() is unchanged until the world takes up the target.
  move_position_ = position;
  has_move_position_ = true;
}

void Rigidbody2D::MoveRotation(float degrees) {
  if (!std::isfinite(degrees)) return;
  move_rotation_ = degrees;
  has_move_rotation_ = true;
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
  // Unlike a velocity, a force given without a record is dropped, not kept for later.
  if (!record_ || record_->standIn || !Finite(force)) return;
  b2Body* body = record_->body;
  if (body->GetType() != b2_dynamicBody) return;
  // At 2 kg and a 0.02 s step, a Force of 10 adds 0.1 units/s, an Impulse of 10 adds 5 at once.
  if (mode == ForceMode2D::Force)
    body->ApplyForceToCenter(ToMeters(force), true);
  else
    body->ApplyLinearImpulseToCenter(ToMeters(force), true);
}

// False without a record too, so false does not prove the body is being simulated.
bool Rigidbody2D::IsSleeping() const { return record_ && !record_->body->IsAwake(); }

void Rigidbody2D::WakeUp() {
  if (record_) record_->body->SetAwake(true);
}

}  // namespace tovak::engine
