#pragma once
// What the 2D physics tells behaviours about contacts, and the interface that receives it.
//
// A behaviour receives the contacts of the colliders on its own object by deriving from ContactHandler2D
// as well as from Behaviour (or a class derived from it) and overriding the calls it wants. The world
// delivers them after its step, never from inside the solver (physics2d.h gives the order and the rules).

#include <array>
#include <cstdint>
#include <span>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace tovak::engine {

class Collider2D;
class Rigidbody2D;

// One point of a collision, in world units. The normal points from the other collider towards the
// receiving one (for a ball resting on a box, up in the ball's callback and down in the box's).
struct ContactPoint2D {
  Vector2 point;
  Vector2 normal;
  float separation = 0;  // negative while the shapes overlap
};

// A collision as one receiver sees it: a self-contained value (the colliders are weak handles), so a
// handler may keep it after the call.
class Collision2D {
 public:
  Collision2D() = default;
  Collision2D(Ref<Collider2D> collider, Ref<Collider2D> otherCollider, std::span<const ContactPoint2D> contacts);

  // The other collider: the one this receiver's collider touched.
  Collider2D* collider() const { return collider_.get(); }
  // NOTE: named as the engine names it, "other" from the point of view of `collider()`: this is the
  // receiving object's own collider.
  Collider2D* otherCollider() const { return other_collider_.get(); }
  // The other collider's object and its rigid body (nullptr for a collider without one).
  GameObject* gameObject() const;
  Rigidbody2D* rigidbody() const;

  // Up to two points (a circle touches at one); none in an exit.
  int contactCount() const { return count_; }
  std::span<const ContactPoint2D> contacts() const { return {points_.data(), static_cast<size_t>(count_)}; }
  // Throws std::out_of_range outside [0, contactCount()).
  const ContactPoint2D& GetContact(int index) const;

 private:
  Ref<Collider2D> collider_;
  Ref<Collider2D> other_collider_;
  std::array<ContactPoint2D, 2> points_{};
  int count_ = 0;
};

namespace detail {
struct ContactCalls;
}

// Calls a behaviour gets for the colliders of its own object. Each trigger call names the other collider;
// its object, tag and name are the other's (`other.gameObject()`, `other.tag()`, `other.name()`).
// Main thread; the world calls them, game code does not. An override may be public.
class ContactHandler2D {
 public:
  virtual ~ContactHandler2D() = default;

 private:
  friend struct detail::ContactCalls;

  // The versions here only note that they ran: the world learns which calls a type leaves alone and
  // stops making them. They are private, so no override can run one as part of its own work.
  virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) { default_ran_ = true; }
  virtual void OnCollisionExit2D(const Collision2D& /*collision*/) { default_ran_ = true; }
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) { default_ran_ = true; }
  // Once per physics step while the two overlap, from the step after the enter.
  virtual void OnTriggerStay2D(Collider2D& /*other*/) { default_ran_ = true; }
  virtual void OnTriggerExit2D(Collider2D& /*other*/) { default_ran_ = true; }

  static inline bool default_ran_ = false;
};

}  // namespace tovak::engine
