#pragma once
// SingletonBehaviour<T>: the base of the scene-level singleton components. The first instance wins and
// survives scene loads; a second one is removed with a logged exception; nothing is found or created once
// the application is quitting.

#include <mutex>
#include <stdexcept>
#include <string>

#include "engine/async/scheduler.h"
#include "engine/core/behaviour.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/type_name.h"

namespace tovak::game {

template <class T>
class SingletonBehaviour : public engine::Behaviour {
 public:
  // The singleton: the registered one, else the first active T found, else a new object named after T
  // that survives scene loads. nullptr while quitting. Searching and creating are main-thread work: from
  // another thread only an existing singleton is returned.
  static T* Instance();

  // Does nothing: `Instance()->Touch()` makes sure the singleton exists.
  void Touch() {}

 protected:
  // Overrides call this first.
  void Awake() override;
  // Overrides do their own work first and call this last.
  void OnApplicationQuit() override { quit_run_ = CurrentRun(); }

 private:
  static uint64_t CurrentRun() {
    engine::Engine* engine = engine::Engine::Current();
    return engine ? engine->RunId() : 0;
  }
  // Quitting belongs to the engine run in which the quit hook ran, so a later run starts afresh. A type
  // with no instance at quit time gets no hook, so the engine's own quitting state counts too.
  static bool Quitting() {
    engine::Engine* engine = engine::Engine::Current();
    return (quit_run_ != 0 && quit_run_ == CurrentRun()) || (engine && engine->IsQuitting());
  }

  static inline std::recursive_mutex instance_lock_;
  static inline engine::Ref<T> instance_;
  static inline uint64_t quit_run_ = 0;
};

template <class T>
T* SingletonBehaviour<T>::Instance() {
  std::lock_guard lock(instance_lock_);
  if (T* registered = instance_.get(); registered || Quitting()) return registered;
  engine::Scheduler* scheduler = engine::Scheduler::Current();
  if (!scheduler || !scheduler->IsMainThread()) return nullptr;
  if (T* found = engine::FindFirstObjectByType<T>()) {
    instance_ = found;
    return found;
  }
  engine::GameObject* object = engine::GameObject::Create(engine::ShortTypeName<T>());
  T* created = object->AddComponent<T>();
  instance_ = created;
  if (engine::Engine* engine = engine::Engine::Current()) engine->DontDestroyOnLoad(object);
  return created;
}

template <class T>
void SingletonBehaviour<T>::Awake() {
  std::lock_guard lock(instance_lock_);
  T* self = static_cast<T*>(this);
  T* registered = instance_.get();
  if (!registered) {
    instance_ = self;
    if (engine::Engine* engine = engine::Engine::Current()) engine->DontDestroyOnLoad(gameObject());
    return;
  }
  if (registered == self) return;
  engine::Debug::LogException(std::runtime_error("Instance of " + engine::ShortTypeName<T>() + "  already exists, removing "));
  engine::Object::Destroy(this);
}

}  // namespace tovak::game
