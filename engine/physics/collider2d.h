#pragma once
// 2D collider shapes on an object: a circle or a box, solid or a trigger, in the object's local units
// (scaled with the object) around `offset`. A collider is a shape of the Rigidbody2D on the same object,
// or, without one, a static body of its own that follows the transform (physics2d.h). Disabling it, or
// deactivating its object, takes it out of the world. Main thread only.

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

class b2Fixture;

namespace tovak::engine {

namespace detail {
struct BodyRecord;
class ContactDispatch;
class ReplayedContacts;
class WorldCallbacks;
}
class PhysicsWorld2D;
class Rigidbody2D;

// Surface of a collider: friction (>= 0) and bounciness (0 = none, 1 = keeps its speed).
struct PhysicsMaterial2D {
  float friction = 0.4f;
  float bounciness = 0;
};

class Collider2D : public Behaviour {
 public:
  ~Collider2D() override;

  bool isTrigger() const { return is_trigger_; }
  void SetIsTrigger(bool trigger);
  Vector2 offset() const { return offset_; }
  void SetOffset(Vector2 offset);
  PhysicsMaterial2D sharedMaterial() const { return material_; }
  void SetSharedMaterial(PhysicsMaterial2D material);

  // The Rigidbody2D on this object while the collider is in the world, else nullptr.
  Rigidbody2D* attachedRigidbody() const;

  // The point of this collider nearest to a world position: the position itself when it lies inside,
  // else the nearest point of the outline. Read from the transform as it is now.
  Vector2 ClosestPoint(Vector2 position) const;
  bool OverlapPoint(Vector2 point) const;

 protected:
  enum class Shape { Circle, Box };
  explicit Collider2D(Shape shape);

  void OnEnable() override;
  void OnDisable() override;
  // Call after a change of the shape's size.
  void ShapeChanged();

  // The shape's own data; the subclasses own their meaning.
  float radius_ = 0.5f;
  Vector2 size_{1, 1};

 private:
  friend class PhysicsWorld2D;
  friend class detail::ContactDispatch;
  friend class detail::ReplayedContacts;
  friend class detail::WorldCallbacks;

  // Centre and half extents (or radius in x) in world units, and the rotation in radians, from the
  // transform as it is now.
  struct WorldShape {
    Vector2 center;
    Vector2 halfExtents;
    float radius = 0;
    float angle = 0;
  };
  WorldShape ReadWorldShape() const;

  Shape shape_;
  bool is_trigger_ = false;
  Vector2 offset_;
  PhysicsMaterial2D material_;

  // Owned by the world while the collider is in it.
  detail::BodyRecord* record_ = nullptr;
  b2Fixture* fixture_ = nullptr;
  uint64_t fixture_id_ = 0;      // differs for every fixture the world makes
  Collider2D* next_in_body_ = nullptr;
  uint32_t slot_ = 0;            // the world's handle for this collider (see PhysicsWorld2D)
  uint32_t slot_generation_ = 0;
  uint64_t slot_world_ = 0;      // which world the handle belongs to; 0 for none
};

class CircleCollider2D final : public Collider2D {
 public:
  CircleCollider2D() : Collider2D(Shape::Circle) {}
  // In local units; negative values are taken as 0.
  float radius() const { return radius_; }
  void SetRadius(float radius);
};

class BoxCollider2D final : public Collider2D {
 public:
  BoxCollider2D() : Collider2D(Shape::Box) {}
  // Width and height in local units; negative values are taken as 0.
  Vector2 size() const { return size_; }
  void SetSize(Vector2 size);
};

}  // namespace tovak::engine
