#pragma once
// A component with lifecycle hooks, called by the engine in this order:
//   Awake      once, when the object is first active in the hierarchy (even if the behaviour is disabled)
//   OnEnable   each time the behaviour becomes enabled and active in the hierarchy
//   Start      once, before the first Update in which it is active and enabled
//   FixedUpdate at the fixed step; Update and LateUpdate every frame while active and enabled
//   OnDisable  each time it stops being enabled and active (also before OnDestroy)
//   OnDestroy  once, at the end of the frame it was destroyed in, if Awake ran
// OnApplicationFocus, OnApplicationPause and OnApplicationQuit reach every live behaviour.
//
// What a hook (or a routine) may do to the world: anything a caller from outside may, at any moment:
// create, destroy, reparent, enable and disable, activate and deactivate, instantiate, start and stop
// routines, of itself or of others. The engine keeps these promises whatever they do:
//   - OnEnable and OnDisable alternate, and each is called only while the behaviour's state (enabled,
//     active in the hierarchy, not dying) says so at that moment; a step of a cascade that a hook has
//     made moot (an object moved out of a deactivated parent, a behaviour enabled again) is skipped;
//   - no foreign code runs between the engine changing a behaviour's flag and calling its hook:
//     routines stopped by a disable unwind after OnDisable, DestroyToken waits after OnDestroy;
//   - a dying behaviour (its own or its object's destroy has begun) is never enabled again;
//   - nothing is called on a behaviour after its OnDestroy, and it is freed in the same destroy.
// Hooks nest: a hook that enables another behaviour sees that behaviour's OnEnable run inside the call.

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/component.h"

namespace tovak::engine {

// Identifies one routine started by a behaviour; 0 is none.
using RoutineHandle = uint64_t;

class Behaviour : public Component {
 public:
  ~Behaviour() override;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // Cancelled when this behaviour is destroyed. Main thread only.
  CancellationToken DestroyToken();

  // Starts a routine now; it gets a token that is cancelled when the routine is stopped or the behaviour
  // is disabled or destroyed, and must pass it to what it awaits (NextFrame(token), Delay(ms, type, token)).
  // Refused with an error line while the behaviour is not active and enabled. Main thread only.
  RoutineHandle StartRoutine(std::function<Task<void>(CancellationToken)> routine);
  // Both cancel and unwind the stopped routines before they return (their waits throw OperationCanceled),
  // so a routine never outlives its behaviour. Main thread only.
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  size_t RunningRoutineCount() const;

 protected:
  Behaviour() = default;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class Engine;
  friend class GameObject;

  struct Routine {
    CancellationTokenSource source;
    Task<void> task;
    bool stopping = false;  // stopped by a disable whose OnDisable has not returned yet
  };

  void PruneFinishedRoutines();
  // A disable marks the running routines first and cancels them after OnDisable, so routines started by
  // a nested OnEnable are not touched. True when any was marked.
  bool MarkRoutinesStopping();
  // Cancels the routines (all, or only the marked ones), drops them and unwinds them at once.
  void CancelRoutines(bool onlyStopping);

  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabled_called_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyed_ = false;
  int32_t registry_index_ = -1;
  std::optional<CancellationTokenSource> destroy_source_;
  std::unordered_map<RoutineHandle, Routine> routines_;
};

}  // namespace tovak::engine
