#pragma once
// Shared pieces of the physics tests: a behaviour that logs the contacts it hears, and builders of
// bodies and colliders on rect objects. Worlds step 20 ms frames, so one frame is one physics step.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/contacts.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/testing/world.h"
#include "engine/ui/rect_transform.h"

namespace tovak::engine::physics_test {

constexpr double kStepMs = 20.0;

struct ContactEntry {
  std::string kind;   // "enter", "exit", "trigger-enter", "trigger-stay", "trigger-exit"
  std::string other;  // the other object's name
  std::vector<ContactPoint2D> contacts;
  uint64_t step = 0;
};

class ContactLog : public Behaviour, public ContactHandler2D {
 public:
  std::vector<ContactEntry> entries;
  // Runs after each entry is logged, with its kind and the other collider.
  std::function<void(const std::string&, Collider2D&)> react;

  // "kind:other" for each entry, in order.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.kind + ":" + e.other);
    return out;
  }
  size_t Count(const std::string& kind) const {
    size_t n = 0;
    for (const auto& e : entries) n += e.kind == kind;
    return n;
  }

  void OnCollisionEnter2D(const Collision2D& c) override { Log("enter", *c.collider(), c); }
  void OnCollisionExit2D(const Collision2D& c) override { Log("exit", *c.collider(), c); }
  void OnTriggerEnter2D(Collider2D& other) override { Log("trigger-enter", other, {}); }
  void OnTriggerStay2D(Collider2D& other) override { Log("trigger-stay", other, {}); }
  void OnTriggerExit2D(Collider2D& other) override { Log("trigger-exit", other, {}); }

 private:
  void Log(const std::string& kind, Collider2D& other, const Collision2D& c) {
    const PhysicsWorld2D* world = PhysicsWorld2D::Existing();
    entries.push_back({kind, other.gameObject()->name(), {c.contacts().begin(), c.contacts().end()},
                       world ? world->stepCount() : 0});
    if (react) react(kind, other);
  }
};

// A rect of the given size whose pivot sits at `position` in its parent (the origin without a parent).
inline GameObject* MakeRect(const std::string& name, Vector2 position, Vector2 size, GameObject* parent = nullptr) {
  GameObject* object = GameObject::Create(name, parent);
  auto* rect = object->AddComponent<RectTransform>();
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(position);
  return object;
}

inline RectTransform* RectOf(GameObject* object) { return dynamic_cast<RectTransform*>(object->transform()); }

inline CircleCollider2D* AddCircle(GameObject* object, float radius, bool trigger = false) {
  auto* collider = object->AddComponent<CircleCollider2D>();
  collider->SetRadius(radius);
  collider->SetIsTrigger(trigger);
  return collider;
}

inline BoxCollider2D* AddBox(GameObject* object, Vector2 size, bool trigger = false) {
  auto* collider = object->AddComponent<BoxCollider2D>();
  collider->SetSize(size);
  collider->SetIsTrigger(trigger);
  return collider;
}

inline Rigidbody2D* AddBody(GameObject* object, RigidbodyType2D type = RigidbodyType2D::Dynamic) {
  auto* body = object->AddComponent<Rigidbody2D>();
  body->SetBodyType(type);
  return body;
}

// A body that follows recorded points: kinematic with full contacts.
inline Rigidbody2D* AddPointFollower(GameObject* object) {
  Rigidbody2D* body = AddBody(object, RigidbodyType2D::Kinematic);
  body->SetUseFullKinematicContacts(true);
  return body;
}

inline Vector2 WorldPosition(GameObject* object) {
  const Vector3 p = object->transform()->position();
  return {p.x, p.y};
}

}  // namespace tovak::engine::physics_test
