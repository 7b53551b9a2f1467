#pragma once
// The base of everything that lives in a scene, and Ref<T>, the handle that reads as null once its target
// has been destroyed (at the end of the frame in which Destroy was called).

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

namespace tovak::engine {

class GameObject;
class Component;

namespace detail {
struct Lifetime {
  bool alive = true;
};
}  // namespace detail

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  const std::string& name() const;
  void SetName(std::string name);
  int64_t GetInstanceID() const { return instance_id_; }

  // True once Destroy was called, even before the end of the frame takes it away.
  bool IsDestroyRequested() const { return destroy_requested_; }

  template <class T>
  bool Is() const { return dynamic_cast<const T*>(this) != nullptr; }  // T or derived from T
  template <class T>
  bool IsExactly() const { return typeid(*this) == typeid(T); }

  // Deferred: hooks run and the object goes away at the end of the current frame. Main thread only.
  static void Destroy(Object* object);
  static void Destroy(GameObject* object);
  static void Destroy(Component* component);

 protected:
  Object();

 private:
  template <class T>
  friend class Ref;
  friend class GameObject;
  friend class Component;
  friend class Engine;

  std::shared_ptr<detail::Lifetime> life_;
  int64_t instance_id_;
  bool destroy_requested_ = false;
  std::string name_;
};

// Weak handle to a scene object or component. Copyable; never extends the target's life.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT
  Ref(T* target) : target_(target) {  // NOLINT: made from the raw pointer the engine hands out
    if (target_) life_ = static_cast<const Object*>(target_)->life_;
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}  // NOLINT

  T* get() const { return life_ && life_->alive ? target_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  T* target_ = nullptr;
  std::shared_ptr<detail::Lifetime> life_;
};

template <class T, class U>
Ref<T> RefCast(const Ref<U>& ref) {
  return Ref<T>(dynamic_cast<T*>(ref.get()));
}

}  // namespace tovak::engine
