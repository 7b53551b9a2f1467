#pragma once
// A scene object: a name, an active flag, a place in the hierarchy and the components it owns.
// Main thread only. Objects are owned by their parent (or their scene when at the root); game code keeps
// Ref<T> handles or raw pointers for what cannot die first.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace tovak::engine {

class Scene;
class Behaviour;

class GameObject final : public Object {
 public:
  // Makes an active object at the origin: under `parent` (keeping local values), else at the root of the
  // active scene. Hooks of components added later run at once while the object is active.
  static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);
  ~GameObject() override;

  bool activeSelf() const { return active_self_; }
  bool activeInHierarchy() const { return active_in_hierarchy_; }
  void SetActive(bool active);
  // Moves each time any object's own active flag is cleared, so a list of objects seen active stays
  // known active while it has not moved. Main thread only.
  static uint64_t DeactivationSerial() { return deactivation_serial_; }

  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    ++layer_or_transform_serial_;
  }
  // Moves each time any object's layer changes or its transform is replaced, so a reader that keeps an
  // object's layer and transform need not look at the object while it has not moved. Main thread only.
  static uint64_t LayerOrTransformSerial() { return layer_or_transform_serial_; }
  // Moves each time any object's list of components changes (a component added, removed or replaced,
  // an object made or destroyed), so a reader that checked an object's components need not check them
  // again while it has not moved. Never 0. Main thread only.
  static uint64_t ComponentsSerial() { return components_serial_; }

  Transform* transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  GameObject* parent() const { return parent_; }
  // Moves this object under `parent` (nullptr: the root of its scene) as the last child. With
  // worldPositionStays the world position, rotation and scale are kept, else the local values.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  GameObject* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);

  // Adds a component; a Transform-derived type replaces the object's transform (so a RectTransform can
  // take its place). Awake and OnEnable of a behaviour run at once when the object is active.
  template <class T, class... Args>
  T* AddComponent(Args&&... args);

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  size_t componentCount() const { return components_.size(); }
  Component* GetComponentAt(size_t index) const { return components_[index].get(); }

 private:
  friend class Object;
  friend class Component;
  friend class Transform;
  friend class Scene;
  friend class Engine;
  friend class ConstructionScope;

  explicit GameObject(std::string name);
  Component* AttachComponent(std::unique_ptr<Component> component);
  void ReplaceTransform(std::unique_ptr<Transform> transform);

  // Activation bookkeeping: recomputes active_in_hierarchy_ for this subtree and runs hooks.
  void UpdateActiveInHierarchy(bool parentActive);
  void CollectTransitions(bool parentActive, std::vector<GameObject*>& becameActive,
                          std::vector<GameObject*>& becameInactive);

  template <class T>
  void CollectInChildren(bool includeInactive, std::vector<T*>& out, bool firstOnly) const;

  std::unique_ptr<GameObject> DetachFromOwner();
  void AttachTo(GameObject* parent, std::unique_ptr<GameObject> self);
  // Puts this object and its whole subtree in `scene` (recursive: hierarchies are shallow, and a move
  // between scenes, as a tooltip shown on another scene's target makes, then needs no list of its own).
  void CarryIntoScene(Scene* scene);
  // This object or one above it is being destroyed. Answered in line while no destroy runs, as it is
  // asked for every behaviour an activation reaches.
  bool InDyingTree() const { return destroys_running_ != 0 && AnyDyingAbove(); }
  bool AnyDyingAbove() const;
  // Destroys under way (Engine::DestroyNow). Only a destroy marks objects dying, and each unmarks what it
  // marked when it ends, so while none runs no tree is dying and InDyingTree need not walk up. A destroy
  // left by an exception stays counted: the walk then always runs, which is only slower.
  static int destroys_running_;

  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<GameObject>> children_;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  Transform* transform_ = nullptr;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;
  bool doomed_ = false;  // its destroy reached OnDestroy: it goes whatever a hook does with it

  static uint64_t deactivation_serial_;
  static uint64_t layer_or_transform_serial_;
  static uint64_t components_serial_;
};

// While a scope is open, new objects and components do not run their creation and enable hooks; they run
// when the outermost scope closes, object by object in hierarchy order, as when a layout is instantiated:
// every member a layout sets is in place before Awake. Main thread only.
class ConstructionScope {
 public:
  ConstructionScope();
  ~ConstructionScope();
  ConstructionScope(const ConstructionScope&) = delete;
  ConstructionScope& operator=(const ConstructionScope&) = delete;
};

// ---- templates ----

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = component.get();
  if constexpr (std::is_base_of_v<Behaviour, T>) static_cast<Behaviour*>(raw)->hooks_ = detail::BehaviourHooks::Of<T>();
  if constexpr (std::is_base_of_v<Transform, T>) {
    ReplaceTransform(std::move(component));
  } else {
    AttachComponent(std::move(component));
  }
  return raw;
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
void GameObject::CollectInChildren(bool includeInactive, std::vector<T*>& out, bool firstOnly) const {
  if (!includeInactive && !active_in_hierarchy_) return;
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) {
      out.push_back(t);
      if (firstOnly) return;
    }
  }
  for (const auto& child : children_) {
    child->CollectInChildren(includeInactive, out, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(includeInactive, out, true);
  return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(includeInactive, out, false);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const GameObject* o = this; o; o = o->parent_) {
    if (!includeInactive && !o->active_in_hierarchy_) continue;
    if (auto* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const { return game_object_->GetComponent<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return game_object_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return game_object_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return game_object_->GetComponentInParent<T>(includeInactive);
}

}  // namespace tovak::engine
