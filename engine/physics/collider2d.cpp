/*
 * Holds a collider's local shape and passes changes on to the physics world. Setters clean their
 * input, store it, and ask the world to update only while the collider has a record there;
 * otherwise the values wait for OnEnable. The point queries work from the current transform
 * through ReadWorldShape, so they do not need a physics step first.
 */
#include "engine/physics/collider2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/pose_cache.h"

namespace tovak::engine {

namespace {
// NaN and -3 both become 0; infinity passes through.
float NonNegative(float v) { return std::isnan(v) ? 0.0f : std::max(0.0f, v); }
Vector2 Rotate(Vector2 v, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}
}  // namespace

// Made at once, so that the world's FixedUpdate comes before that of behaviours made after this collider.
Collider2D::Collider2D(Shape shape) : shape_(shape) { PhysicsWorld2D::Instance(); }

Collider2D::~Collider2D() {
  if (PhysicsWorld2D* world = PhysicsWorld2D::Existing()) world->ForgetCollider(*this);
}

void Collider2D::OnEnable() {
  if (PhysicsWorld2D* world = PhysicsWorld2D::Instance()) world->AttachCollider(*this);
}

void Collider2D::OnDisable() {
  if (PhysicsWorld2D* world = PhysicsWorld2D::Existing()) world->DetachCollider(*this);
}

void Collider2D::SetIsTrigger(bool trigger) {
  if (is_trigger_ == trigger) return;
  // Set before the rebuild, so the world finds the new value when it reads the collider.
  is_trigger_ = trigger;
  if (record_)
    if (PhysicsWorld2D* world = PhysicsWorld2D::Existing()) world->RebuildCollider(*this);
}

void Collider2D::SetOffset(Vector2 offset) {
  offset_ = {std::isfinite(offset.x) ? offset.x : 0.0f, std::isfinite(offset.y) ? offset.y : 0.0f};
  ShapeChanged();
}

void Collider2D::SetSharedMaterial(PhysicsMaterial2D material) {
  material_ = {NonNegative(material.friction), NonNegative(material.bounciness)};
  ShapeChanged();
}

void Collider2D::ShapeChanged() {
  if (record_)
    if (PhysicsWorld2D* world = PhysicsWorld2D::Existing()) world->RefreshCollider(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return record_ ? record_->rigidbody : nullptr; }

Collider2D::WorldShape Collider2D::ReadWorldShape() const {
  const Transform* t = transform();
  const Vector3 center = t->TransformPoint({offset_.x, offset_.y, 0});
  const Vector3 scale = t->lossyScale();
  WorldShape shape;
  shape.center = {center.x, center.y};
  shape.angle = ZAngle(t->rotation());
  // fabs keeps mirrored objects valid: size {4, 2} at scale {-1, 3} gives {2, 3}.
  shape.halfExtents = {std::fabs(size_.x * scale.x) * 0.5f, std::fabs(size_.y * scale.y) * 0.5f};
  // A circle stays a circle under uneven scale and takes the larger axis: 0.5 at {2, -3} gives
  // 1.5.
  shape.radius = radius_ * std::max(std::fabs(scale.x), std::fabs(scale.y));
  return shape;
}

Vector2 Collider2D::ClosestPoint(Vector2 position) const {
  const WorldShape shape = ReadWorldShape();
  const Vector2 d = position - shape.center;
  if (shape_ == Shape::Circle) {
    const float length = d.magnitude();
    // The zero test guards the division below when the radius is NaN, for which the first
    // comparison is false.
    if (length <= shape.radius || length == 0) return position;
    return shape.center + d * (shape.radius / length);
  }
  // Turned into the box's own axes, where clamping finds the nearest point, then turned back. For
  // half extents {2, 1} at 90 degrees, d = {0, 5} becomes {5, 0}, is clamped to {2, 0} and returns
  // as {0, 2} from the centre.
  const Vector2 local = Rotate(d, -shape.angle);
  if (std::fabs(local.x) <= shape.halfExtents.x && std::fabs(local.y) <= shape.halfExtents.y) return position;
  const Vector2 clamped{std::clamp(local.x, -shape.halfExtents.x, shape.halfExtents.x),
                        std::clamp(local.y, -shape.halfExtents.y, shape.halfExtents.y)};
  return shape.center + Rotate(clamped, shape.angle);
}

bool Collider2D::OverlapPoint(Vector2 point) const {
  const WorldShape shape = ReadWorldShape();
  const Vector2 d = point - shape.center;
  // The outline counts as inside, for boxes too.
  if (shape_ == Shape::Circle) return d.magnitude() <= shape.radius;
  const Vector2 local = Rotate(d, -shape.angle);
  return std::fabs(local.x) <= shape.halfExtents.x && std::fabs(local.y) <= shape.halfExtents.y;
}

void CircleCollider2D::SetRadius(float radius) {
  radius_ = NonNegative(radius);
  ShapeChanged();
}

void BoxCollider2D::SetSize(Vector2 size) {
  size_ = {NonNegative(size.x), NonNegative(size.y)};
  ShapeChanged();
}

}  // namespace tovak::engine
