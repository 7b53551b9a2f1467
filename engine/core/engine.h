#pragma once
// The engine: scenes, the behaviour registry, the frame loop and the application-level notifications.
// One engine runs at a time (Engine::Current()); it installs its Scheduler for the async awaitables.
//
// One frame (Tick):
//   1. time advances from the clock (capped at maximumDeltaTime, scaled by timeScale)
//   2. queued main-thread work runs (Scheduler::RunPosted)
//   3. fixed steps: FixedUpdate as often as the accumulated scaled time holds fixedDeltaTime, each step
//      followed by FixedStepEnded
//   4. awaiting coroutines resume (NextFrame, Delay, WaitUntil), then Start for new behaviours, Update
//   5. LateUpdate
//   6. end-of-frame work (EndOfFrame awaiters)
//   7. deferred destroys (OnDisable, OnDestroy, then the objects go away), then FrameEnded

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/scheduler.h"
#include "engine/core/clock.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/time.h"

namespace tovak::engine {

class Behaviour;
class GameObject;
class Object;
class Scene;

class Engine {
 public:
  // The clock must outlive the engine. Makes the engine current; main thread only.
  explicit Engine(IClock& clock);
  ~Engine();  // destroys every object (with their hooks), then the scheduler
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();
  // Differs for every engine made in this process (a later run never reuses an earlier one's id).
  uint64_t RunId() const { return run_id_; }

  void Tick();

  Scene& ActiveScene() { return *active_scene_; }
  Scene& PersistentScene() { return *persistent_scene_; }
  // Destroys every object that is not kept across loads (at once, with hooks) and starts an empty scene.
  // Main thread, between frames or from a posted action. NOTE: not from a hook or routine of an object it
  // destroys: that object would be freed under the running hook.
  void LoadScene(std::string name);
  // Keeps a root object (or the root of the given object) across scene loads.
  void DontDestroyOnLoad(GameObject* object);

  // Broadcasts to every live behaviour, then raises the matching event.
  void SetFocus(bool hasFocus);
  void SetPaused(bool paused);
  void Quit();  // OnApplicationQuit to every behaviour, then Quitting; the app ends its loop after this
  bool IsQuitting() const { return quitting_; }

  TimeState& GetTime() { return time_; }
  Scheduler& GetScheduler() { return *scheduler_; }
  IClock& Clock() { return clock_; }
  double RealtimeSinceStartup() const { return clock_.NowSeconds() - start_clock_; }
  int TargetFrameRate() const { return target_frame_rate_; }
  void SetTargetFrameRate(int fps) { target_frame_rate_ = fps; }
  bool HasFocus() const { return has_focus_; }
  bool IsPaused() const { return paused_; }

  // Raised at the very end of every frame, after the deferred destroys. Like the hooks, each handler is
  // guarded: an exception it throws is logged and the other handlers still run.
  Event<>& FrameEnded() { return frame_ended_; }
  // Raised after every fixed step, once each FixedUpdate of it ran; guarded like FrameEnded.
  Event<>& FixedStepEnded() { return fixed_step_ended_; }
  // How far the frame's time lies past its last fixed step, in steps: in [0, 1).
  float FixedStepFraction() const;
  Event<bool>& FocusChanged() { return focus_changed_; }
  Event<bool>& PauseChanged() { return pause_changed_; }
  Event<>& Quitting() { return quitting_event_; }

  // Every live behaviour in creation order (entries of destroyed ones are skipped).
  template <class F>
  void ForEachBehaviour(F&& f) const {
    for (Behaviour* b : behaviours_)
      if (b) f(b);
  }

  // Finds the first component of type T on an active object, searching scenes root by root.
  template <class T>
  T* FindFirstObjectByType() const;

 private:
  friend class Behaviour;
  friend class GameObject;
  friend class Object;
  friend class ConstructionScope;

  struct ActivationScratch {
    std::vector<GameObject*> becameActive;
    std::vector<GameObject*> becameInactive;
    std::vector<Ref<GameObject>> refs;
  };
  // The behaviours whose type overrides one per-frame hook, in creation order. `ready` (started and
  // enabled) is kept in step by the engine, so a frame walks only this list.
  struct FrameEntry {
    Behaviour* behaviour = nullptr;
    bool ready = false;
  };
  struct FrameList {
    std::vector<FrameEntry> entries;
    size_t dead = 0;
  };
  enum FrameHook : size_t { kFixedUpdateList, kUpdateList, kLateUpdateList, kFrameListCount };

  ActivationScratch& AcquireActivationScratch() {
    if (activation_depth_ == activation_scratch_.size()) activation_scratch_.emplace_back();
    return activation_scratch_[activation_depth_++];
  }
  void ReleaseActivationScratch() { --activation_depth_; }

  void Register(Behaviour* b);
  void Unregister(Behaviour* b);
  void RequestDestroy(Object* object);
  void RunDeferredDestroys();
  void DestroyNow(GameObject* root);
  void DestroyComponentNow(class Component* component);
  void DestroyBehaviour(Behaviour* b);  // the destroyed flag, OnDestroy, then its routines and DestroyToken
  void CompactRegistry();
  void RunPendingActivations();
  // Enabled, awake, not dying and active in a tree that is not dying: what OnEnable needs now.
  static bool CanBeEnabled(const Behaviour* b);
  // Hooks of one behaviour or of every behaviour on an object whose active state changed. Each looks at
  // the behaviour's state when it gets to it and does nothing when that does not call for the hook.
  void ActivateBehaviour(Behaviour* b);
  void ActivateBehaviours(GameObject* object);
  // Every behaviour under `root` that may be enabled now is (after it left a dying tree).
  void ActivateTree(GameObject* root);
  void DeactivateBehaviour(Behaviour* b);
  void DeactivateBehaviours(GameObject* object);
  void RunStarts();
  void SyncFrameEntries(Behaviour* b);  // after started_ or enabled_called_ changed
  template <class Call>
  void RunFrameHook(FrameList& list, const char* hook, Call call);
  template <class F>
  void CallHook(Behaviour* b, const char* hook, F&& f);
  template <class... Args>
  void Raise(Event<Args...>& e, const char* name, Args... args);

  IClock& clock_;
  uint64_t run_id_;
  TimeState time_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<Scene> active_scene_;
  std::unique_ptr<Scene> persistent_scene_;
  std::vector<Behaviour*> behaviours_;
  size_t dead_behaviours_ = 0;
  std::array<FrameList, kFrameListCount> frame_lists_;
  std::vector<Ref<Object>> pending_destroys_;
  std::vector<Ref<GameObject>> pending_activations_;
  // Enabled and not started yet, queued at OnEnable; swapped with the scratch while Start runs.
  std::vector<Behaviour*> pending_start_;
  std::vector<Behaviour*> start_scratch_;
  std::deque<ActivationScratch> activation_scratch_;
  size_t activation_depth_ = 0;
  int construction_depth_ = 0;
  double last_clock_ = 0;
  double start_clock_ = 0;
  double fixed_accumulator_ = 0;
  int target_frame_rate_ = -1;
  bool has_focus_ = true;
  bool paused_ = false;
  bool quitting_ = false;
  bool shutting_down_ = false;
  Event<> frame_ended_;
  Event<> fixed_step_ended_;
  Event<bool> focus_changed_;
  Event<bool> pause_changed_;
  Event<> quitting_event_;
};

// Free form of Engine::Current()->FindFirstObjectByType<T>(); nullptr without an engine.
template <class T>
T* FindFirstObjectByType();

}  // namespace tovak::engine

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace tovak::engine {

template <class T>
T* Engine::FindFirstObjectByType() const {
  for (const Scene* scene : {active_scene_.get(), persistent_scene_.get()}) {
    if (!scene) continue;
    for (const auto& root : scene->roots_)
      if (T* found = root->GetComponentInChildren<T>(false)) return found;
  }
  return nullptr;
}

template <class T>
T* FindFirstObjectByType() {
  Engine* engine = Engine::Current();
  return engine ? engine->FindFirstObjectByType<T>() : nullptr;
}

}  // namespace tovak::engine
