/*
 * Builds the collision value handed to contact handlers and answers its queries through weak
 * handles, so a kept copy returns null for the object and body once the other collider is
 * destroyed.
 */
#include "engine/physics/contacts.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"

namespace tovak::engine {

Collision2D::Collision2D(Ref<Collider2D> collider, Ref<Collider2D> otherCollider,
                         std::span<const ContactPoint2D> contacts)
    : collider_(std::move(collider)), other_collider_(std::move(otherCollider)) {
  // Points beyond the array's two are dropped: given three, the first two are kept.
  count_ = static_cast<int>(std::min(contacts.size(), points_.size()));
  std::copy_n(contacts.begin(), count_, points_.begin());
}

GameObject* Collision2D::gameObject() const {
  Collider2D* c = collider_.get();
  return c ? c->gameObject() : nullptr;
}

Rigidbody2D* Collision2D::rigidbody() const {
  Collider2D* c = collider_.get();
  return c ? c->attachedRigidbody() : nullptr;
}

const ContactPoint2D& Collision2D::GetContact(int index) const {
  // With no contacts, as in an exit, even index 0 throws.
  if (index < 0 || index >= count_)
    throw std::out_of_range("Contact index " + std::to_string(index) + " is out of range (" +
                            std::to_string(count_) + " contacts)");
  return points_[static_cast<size_t>(index)];
}

}  // namespace tovak::engine
