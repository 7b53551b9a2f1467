#pragma once
// A component lives on one GameObject, which owns it.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace tovak::engine {

class Transform;

class Component : public Object {
 public:
  GameObject* gameObject() const { return game_object_; }
  Transform* transform() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  // Whether this is a Behaviour: asked for every component on each activation, where a cast would cost.
  bool IsBehaviour() const { return is_behaviour_; }

 protected:
  Component() = default;
  struct BehaviourKind {};
  explicit Component(BehaviourKind) : is_behaviour_(true) {}

 private:
  friend class GameObject;
  GameObject* game_object_ = nullptr;
  bool is_behaviour_ = false;
};

}  // namespace tovak::engine
