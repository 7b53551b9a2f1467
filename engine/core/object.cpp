/*
 * Gives scene objects their id, name and deferred destruction. Each object holds a shared alive
 * flag that the Refs made to it also hold; the destructor clears it, so a Ref can outlive its
 * target and still read null. Destroy marks the object and queues it with the running engine,
 * which takes it away later.
 */
#include "engine/core/object.h"

#include <atomic>

#include "engine/core/debug.h"
#include "engine/core/engine.h"

namespace tovak::engine {
namespace {
std::atomic<int64_t> g_next_instance_id{1};
}

Object::Object() : life_(std::make_shared<detail::Lifetime>()), instance_id_(g_next_instance_id.fetch_add(1)) {}

Object::~Object() { life_->alive = false; }

const std::string& Object::name() const {
  // An attached component uses its object's name, here and in SetName, so renaming through one
  // component renames them all.
  if (const auto* component = dynamic_cast<const Component*>(this); component && component->gameObject())
    return component->gameObject()->name_;
  return name_;
}

void Object::SetName(std::string name) {
  if (auto* component = dynamic_cast<Component*>(this); component && component->gameObject()) {
    component->gameObject()->name_ = std::move(name);
    return;
  }
  name_ = std::move(name);
}

void Object::Destroy(Object* object) {
  // A null pointer fails both casts and falls through, so Destroy(nullptr) does nothing.
  if (auto* go = dynamic_cast<GameObject*>(object)) return Destroy(go);
  if (auto* component = dynamic_cast<Component*>(object)) return Destroy(component);
}

void Object::Destroy(GameObject* object) {
  if (!object || object->destroy_requested_) return;
  Engine* engine = Engine::Current();
  if (!engine) {
    Debug::LogError("Destroy called with no engine running");
    return;
  }
  // Set only after an engine was found: a call refused above can be made again, while a repeat of
  // an accepted one returns early and is queued once.
  object->destroy_requested_ = true;
  engine->RequestDestroy(object);
}

void Object::Destroy(Component* component) {
  if (!component || component->destroy_requested_) return;
  if (dynamic_cast<Transform*>(component)) {
    Debug::LogError("Can't destroy Transform component of '" + component->name() +
                    "'. If you want to destroy the game object, please call 'Destroy' on the game object instead.");
    return;
  }
  Engine* engine = Engine::Current();
  if (!engine) {
    Debug::LogError("Destroy called with no engine running");
    return;
  }
  component->destroy_requested_ = true;
  engine->RequestDestroy(component);
}

}  // namespace tovak::engine
