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

 protected:
  Component() = default;

 private:
  friend class GameObject;
  GameObject* game_object_ = nullptr;
};

}  // namespace tovak::engine
