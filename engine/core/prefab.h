#pragma once
// Prefab<T>: a named factory that builds a fresh object tree and returns its T. It remembers the most
// derived type it builds, so a Prefab<Derived> can travel as a Prefab<Base> and be checked later.

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/game_object.h"

namespace tovak::engine {

namespace detail {
struct PrefabDefinition {
  std::string name;
  const std::type_info* type = nullptr;          // most derived component type the factory returns
  std::function<Component*(GameObject*)> build;  // builds the tree under the given parent (nullptr: scene root)
  std::function<void()> throwTyped;              // throws a null pointer of the built type (for type tests)
};
}  // namespace detail

template <class T>
class Prefab {
 public:
  Prefab() = default;

  // `build(GameObject* parent)` makes the tree under `parent` (nullptr: the active scene's root) and
  // returns its component; the prefab remembers that component's static type as the one it builds.
  template <class F, class Built = std::remove_pointer_t<std::invoke_result_t<F&, GameObject*>>>
    requires std::is_base_of_v<T, Built>
  static Prefab Make(std::string name, F build) {
    auto def = std::make_shared<detail::PrefabDefinition>();
    def->name = std::move(name);
    def->type = &typeid(Built);
    def->build = [build = std::move(build)](GameObject* parent) mutable -> Component* { return build(parent); };
    def->throwTyped = [] { throw static_cast<Built*>(nullptr); };
    return Prefab(std::move(def));
  }

  template <class U>
    requires std::is_base_of_v<T, U>
  Prefab(const Prefab<U>& other) : def_(other.definition()) {}  // NOLINT: upcast as with pointers

  explicit operator bool() const { return def_ != nullptr; }
  const std::string& name() const { return def_->name; }
  const std::type_info& type() const { return *def_->type; }

  // True when what this prefab builds is a U (or derives from it).
  template <class U>
  bool Builds() const {
    if (!def_) return false;
    try {
      def_->throwTyped();
    } catch (U*) {
      return true;
    } catch (...) {
    }
    return false;
  }

  // Reinterprets as a prefab of U when it builds one; an empty prefab otherwise.
  template <class U>
  Prefab<U> As() const {
    return Builds<U>() ? Prefab<U>(def_) : Prefab<U>();
  }

  const std::shared_ptr<const detail::PrefabDefinition>& definition() const { return def_; }
  explicit Prefab(std::shared_ptr<const detail::PrefabDefinition> def) : def_(std::move(def)) {}

 private:
  template <class U>
  friend class Prefab;
  template <class U>
  friend U* Instantiate(const Prefab<U>& prefab, GameObject* parent);

  std::shared_ptr<const detail::PrefabDefinition> def_;
};

namespace detail {
Component* InstantiateDefinition(const PrefabDefinition& def, GameObject* parent);
}

// Builds a copy under `parent` (keeping the prefab's local values) or at the root of the active scene.
// The creation and enable hooks of the whole tree run after it is built, as for a loaded layout.
template <class T>
T* Instantiate(const Prefab<T>& prefab, GameObject* parent = nullptr) {
  if (!prefab) return nullptr;
  return dynamic_cast<T*>(detail::InstantiateDefinition(*prefab.def_, parent));
}

template <class T>
T* Instantiate(const Prefab<T>& prefab, Transform* parent) {
  return Instantiate(prefab, parent ? parent->gameObject() : nullptr);
}

}  // namespace tovak::engine
