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
//
// A hook the behaviour's type does not override costs nothing: the engine neither calls it nor, for the
// per-frame hooks, visits the behaviour (AddComponent<T> reads which hooks T overrides).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/async/task_owner.h"
#include "engine/core/component.h"

namespace tovak::engine {

// Identifies one routine started by a behaviour; 0 is none.
using RoutineHandle = uint64_t;

// The hooks, as bits of the set a behaviour's type overrides.
enum BehaviourHook : uint16_t {
  kHookAwake = 1 << 0,
  kHookOnEnable = 1 << 1,
  kHookStart = 1 << 2,
  kHookUpdate = 1 << 3,
  kHookFixedUpdate = 1 << 4,
  kHookLateUpdate = 1 << 5,
  kHookOnDisable = 1 << 6,
  kHookOnDestroy = 1 << 7,
  kHookOnApplicationFocus = 1 << 8,
  kHookOnApplicationPause = 1 << 9,
  kHookOnApplicationQuit = 1 << 10,
  kAllHooks = (1 << 11) - 1,
};

namespace detail {
struct BehaviourHooks;
}

class Behaviour : public Component {
 public:
  ~Behaviour() override;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // Cancelled when this behaviour is destroyed. Main thread only.
  CancellationToken DestroyToken();
  // The owner of this behaviour's fire-and-forget tasks (`Load().ForgetOwnedBy(OwnedTasks())`): dropped
  // when it is destroyed, after OnDestroy and the DestroyToken waits, so an owned task never resumes
  // once its behaviour is gone. Main thread only.
  TaskOwner& OwnedTasks();

  // Starts a routine now; it gets a token that is cancelled when the routine is stopped or the behaviour
  // is disabled or destroyed, and must pass it to what it awaits (NextFrame(token), Delay(ms, type, token)).
  // Refused with an error line while the behaviour is not active and enabled. Main thread only.
  // NOTE: WhenAny ends normally when the first task to end was cancelled; check the token after it.
  RoutineHandle StartRoutine(std::function<Task<void>(CancellationToken)> routine);
  // Both cancel and unwind the stopped routines before they return (their waits throw OperationCanceled),
  // so a routine never outlives its behaviour; a routine that waits on something its token does not end
  // (a WhenAll over waits of other tokens) has its frame destroyed there instead. Main thread only.
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  size_t RunningRoutineCount() const;

 protected:
  Behaviour() : Component(BehaviourKind{}) {}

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
  friend struct detail::BehaviourHooks;

  // A routine's slot; the handle names the slot (low half) and the start made in it (high half), so a
  // look-up is an index and a slot reused later never answers to an older handle.
  struct Routine {
    RoutineHandle handle = 0;  // 0: the slot is free
    std::optional<CancellationTokenSource> source;
    Task<void> task;
    TaskOwner owner;  // dropped once the cancelled routine had its chance to unwind
    bool stopping = false;  // stopped by a disable whose OnDisable has not returned yet
  };
  // What a stop takes out of a slot before it runs foreign code (the token's callbacks).
  struct StoppedRoutine {
    std::optional<CancellationTokenSource> source;
    Task<void> task;
    TaskOwner owner;
  };
  // Made on first use, so that a behaviour that runs no routine stays small (the frame loop reads
  // behaviours, and fewer cache lines per behaviour is what keeps it close to a plain loop).
  // NOTE: slots, owners and the stop list are kept once made, so that starting and ending routines
  // allocates only at a new peak of routines running at once.
  struct AsyncState {
    std::optional<CancellationTokenSource> destroySource;
    std::vector<Routine> routines;
    std::vector<uint32_t> freeSlots;
    size_t liveRoutines = 0;
    // Owners whose routine ended, kept with their frame lists for the next routine. NOTE: such a list
    // holds the ended tasks' states until it next fills up and forgets them (at most 16 an owner).
    std::vector<TaskOwner> spareOwners;
    std::vector<StoppedRoutine> stopList;  // kept between stops; a stop inside a stop makes its own
    TaskOwner tasks;
  };
  AsyncState& Async();
  bool HasRoutines() const { return async_ && async_->liveRoutines != 0; }
  // Cancels the DestroyToken if one was handed out; true when it was.
  bool CancelDestroyToken();
  void DropOwnedTasks();

  void PruneFinishedRoutines();
  // Empties a running routine's slot into what its stop needs, and frees the slot.
  StoppedRoutine TakeRoutine(uint32_t slot);
  // Gives an ended routine's owner back for the next routine; drops it first if its task is still on.
  void EndRoutine(StoppedRoutine& stopped);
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
  bool start_queued_ = false;     // waits in the engine's start queue
  uint16_t hooks_ = kAllHooks;    // what the most derived type overrides (all when not known)
  int32_t registry_index_ = -1;
  std::array<int32_t, 3> frame_index_ = {-1, -1, -1};  // places in the engine's per-frame hook lists
  std::unique_ptr<AsyncState> async_;
};

namespace detail {

// Which hooks T overrides, read from the type: a hook is left out only when naming it on T finds
// Behaviour's own. NOTE: an override T hides from this friend of Behaviour (protected or private in T
// or in a class between) makes the name inaccessible here, which counts as overridden, as it is.
struct BehaviourHooks {
// True when naming `hook` on T finds Behaviour's own.
#define TOVAK_INHERITS_HOOK(hook) \
  requires { requires std::is_same_v<decltype(&T::hook), decltype(&Behaviour::hook)>; }
  template <class T>
  static constexpr uint16_t Of() {
    const uint16_t inherited = (TOVAK_INHERITS_HOOK(Awake) ? kHookAwake : 0) |
                               (TOVAK_INHERITS_HOOK(OnEnable) ? kHookOnEnable : 0) |
                               (TOVAK_INHERITS_HOOK(Start) ? kHookStart : 0) |
                               (TOVAK_INHERITS_HOOK(Update) ? kHookUpdate : 0) |
                               (TOVAK_INHERITS_HOOK(FixedUpdate) ? kHookFixedUpdate : 0) |
                               (TOVAK_INHERITS_HOOK(LateUpdate) ? kHookLateUpdate : 0) |
                               (TOVAK_INHERITS_HOOK(OnDisable) ? kHookOnDisable : 0) |
                               (TOVAK_INHERITS_HOOK(OnDestroy) ? kHookOnDestroy : 0) |
                               (TOVAK_INHERITS_HOOK(OnApplicationFocus) ? kHookOnApplicationFocus : 0) |
                               (TOVAK_INHERITS_HOOK(OnApplicationPause) ? kHookOnApplicationPause : 0) |
                               (TOVAK_INHERITS_HOOK(OnApplicationQuit) ? kHookOnApplicationQuit : 0);
    return static_cast<uint16_t>(kAllHooks & ~inherited);
  }
#undef TOVAK_INHERITS_HOOK
};

}  // namespace detail

// The component as a Behaviour, or null; no cast.
inline Behaviour* AsBehaviour(Component* component) {
  return component && component->IsBehaviour() ? static_cast<Behaviour*>(component) : nullptr;
}

}  // namespace tovak::engine
