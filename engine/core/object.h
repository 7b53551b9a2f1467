#pragma once
// The base of everything that lives in a scene, and Ref<T>, the handle that reads as null once its target
// has been destroyed (at the end of the frame in which Destroy was called).
//
// Destruction. Destroy(object) takes an object away at the end of the frame with everything under it at
// the moment it goes: its behaviours get OnDisable (all of them first), then OnDestroy, their routines
// unwind and their DestroyTokens are cancelled, then the memory is freed and every Ref reads null.
// What the hooks of a dying object may do to the world, and what comes of it:
//   - create an object under it, or move one under it: that object goes with it (what is made under a
//     dying object gets no hooks while it is there: it never was awake);
//   - move a child out of it before the OnDestroy hooks begin: the child lives on where it went, is no
//     longer destroy-requested and is enabled again there (OnEnable) when it is active and enabled;
//   - enable a dying behaviour or activate its object: nothing happens, a dying behaviour stays disabled;
//   - call Destroy on anything: it goes in the same pass.
// The world's teardown (~Engine) and Engine::LoadScene destroy the same way, at once.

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

  // True once Destroy was called, even before the end of the frame takes it away, and while the object's
  // destroy runs (also for the objects under it).
  bool IsDestroyRequested() const { return destroy_requested_ || dying_; }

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
  bool destroy_requested_ = false;  // Destroy was called on this object
  bool dying_ = false;              // its destroy has begun: a dying behaviour cannot be enabled again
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
