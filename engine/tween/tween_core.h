#pragma once
// The state machine every tween and sequence shares: delay, loops, ease, callbacks, completion and kill.
// Game code uses the Tween and Sequence handles (tween.h); this is what they point at. Main thread only.
//
// Time model: `position` runs from 0 to loops x LoopDuration() after the delay. Each loop is a pass of
// LoopDuration() seconds, forward, or backward on the odd passes of a yoyo; the ease maps the pass's
// normalised time to the eased progress that ApplyEased() turns into values.
//
// NOTE: callbacks may kill, complete or create any tween, this one included. What a callback releases
// (other callbacks, setters and what they captured) goes only when the manager sweeps a killed tween,
// never while one of its callbacks runs.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_curve.h"
#include "engine/async/cancellation.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"

namespace tovak::engine {

enum class LoopType {
  Restart,      // each loop starts again from the start value
  Yoyo,         // every other loop runs backward
  Incremental,  // each loop continues from where the last one ended
};

// What a tween does when the object it is linked to changes. A destroyed linked object always kills it.
enum class LinkBehaviour {
  KillOnDestroy,
  KillOnDisable,       // also killed when the object is inactive in the hierarchy
  PauseWhileDisabled,  // does not advance while the object is inactive in the hierarchy
};

using TweenCallback = std::function<void()>;
// The eased progress for `elapsed` seconds into a pass of `duration` seconds (0 at 0, 1 at the end).
using EaseFunction = std::function<float(float elapsed, float duration)>;

namespace detail {

class TweenManager;
class TweenTargetIndex;

class TweenCore : public std::enable_shared_from_this<TweenCore> {
 public:
  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;
  virtual ~TweenCore();

  // NOTE: what a frame's pass reads of every tween (the settings up to createdFrame, the state up to
  // completed_loops_, the update callback) is declared first and together: stepping a tween then touches
  // two or three cache lines, not one for each group of fields. The rest follows.

  // ---- settings, written through the handles before the tween starts
  Ease ease = kDefaultEase;
  float overshoot = kDefaultOvershoot;
  float period = 0;
  float delay = 0;
  int loops = 1;  // -1: without end
  LoopType loopType = LoopType::Restart;
  bool relative = false;
  bool snapping = false;
  bool ignoreTimeScale = false;
  bool autoKill = true;
  int64_t createdFrame = 0;

 private:
  bool active_ = true;
  bool playing_ = true;
  bool started_ = false;
  bool complete_ = false;
  bool nested_ = false;
  bool play_fired_ = false;
  bool target_is_object_ = false;
  bool linked_ = false;
  double delay_elapsed_ = 0;
  double position_ = 0;
  int64_t loop_index_ = 0;
  int64_t completed_loops_ = 0;

 public:
  TweenCallback onUpdate;
  EaseFunction easeFunction;
  std::shared_ptr<const AnimationCurve> curve;
  std::string id;
  TweenCallback onPlay, onStart, onStepComplete, onComplete, onKill;

  void SetTarget(const Object* object);
  void SetTarget(const void* key);
  bool HasTarget() const { return target_key_ != nullptr; }
  // True for the key it was given; an object target matches only while it is alive.
  bool MatchesTarget(const void* key) const {
    if (!key || target_key_ != key) return false;
    return !target_is_object_ || target_ref_.get() == key;
  }
  void SetLink(const GameObject* object, LinkBehaviour behaviour);
  // Joins the manager's index of targets (now and whenever it is given a target) until it is released;
  // `serial` orders it among the manager's tweens (the order they were handed over). By the manager.
  void JoinTargetIndex(TweenTargetIndex& index, uint64_t serial);
  uint64_t AddSerial() const { return add_serial_; }
  // The next tween of the same target key in the manager's index.
  TweenCore* TargetNext() const { return target_next_; }

  // ---- state
  bool IsActive() const { return active_; }
  bool IsPlaying() const { return active_ && playing_ && !complete_; }
  bool IsComplete() const { return complete_; }
  bool IsStarted() const { return started_; }
  bool IsNested() const { return nested_; }
  bool IsInfinite() const { return loops < 0; }
  virtual double LoopDuration() const = 0;
  // loops x LoopDuration(); infinity without end.
  double FullDuration() const;
  double Position() const { return position_; }
  int64_t CompletedLoops() const { return completed_loops_; }

  // ---- control
  // One frame of a top-level tween: the delay, then the position moves on by `seconds`.
  void Advance(double seconds);
  // Moves to `position` (after the delay; clamped to the tween's span), starting it first if needed.
  // With callbacks, those met on the way fire; loops crossed forward run to their end one by one.
  void GoTo(double position, bool callbacks);
  void Play();
  void Pause() { playing_ = false; }
  // Back to the start values, paused; with includeDelay the delay runs again.
  void Rewind(bool includeDelay);
  // Jumps to the end of the last loop (of the current loop without end) and completes; then, when it
  // kills itself on completion, kills.
  void Complete(bool callbacks);
  // With complete, completes first (with callbacks). Fires onKill once; ends every awaiter.
  void Kill(bool complete);
  // Drops the callbacks and what the values hold. After a kill, by the manager, outside any callback.
  virtual void Release();
  // Ends without callbacks or awaiters and releases (the engine is going away).
  virtual void Abandon() {
    active_ = false;
    playing_ = false;
    Release();
  }
  // Back to a freshly made state (settings at their defaults, active, not started), keeping what its
  // lists reserved. Only by the pool, for a released state no handle holds.
  virtual void ResetForReuse();
  // Where Release() hands the state back for reuse.
  void SetPoolSlot(void (*retire)(void* pool, std::size_t slot), void* pool, std::size_t slot) {
    retire_ = retire;
    pool_ = pool;
    pool_slot_ = slot;
  }
  // Counts the reuses: a weak reference taken for one tween checks it before acting on the state.
  uint64_t Generation() const { return generation_; }
  // The object that decides this tween's life is gone (or, with KillOnDisable, inactive).
  bool ShouldDie() const {
    if (TargetGone()) return true;
    if (!linked_) return false;
    const GameObject* object = link_.get();
    if (!object) return true;
    return link_behaviour_ == LinkBehaviour::KillOnDisable && !object->activeInHierarchy();
  }
  bool IsHeldByLink() const {
    if (!linked_ || link_behaviour_ != LinkBehaviour::PauseWhileDisabled) return false;
    const GameObject* object = link_.get();
    return object && !object->activeInHierarchy();
  }
  // Counts the top-level tweens killed and the tweens taken into sequences, over all tweens: the manager
  // compares it before and after a frame's pass to know whether it must look over its list again.
  static uint64_t EndSerial() { return end_serial_; }
  // The EndSerial() this tween's kill or nesting moved it to (0 while neither happened).
  uint64_t EndMark() const { return end_mark_; }

  // Runs once when the tween completes or is killed, whichever comes first.
  void AddEndHook(std::function<void()> hook) { end_hooks_.push_back(std::move(hook)); }
  void KeepRegistration(CancellationRegistration registration) { registrations_.push_back(std::move(registration)); }

  // A sequence takes the tween in: from then on the sequence drives it.
  bool CanNest() const { return active_ && !nested_ && !started_; }
  void MarkNested() {
    nested_ = true;
    end_mark_ = ++end_serial_;
  }
  // An incremental parent sequence moved its loop on by `loopsAdded`.
  virtual void ShiftIncrement(int64_t loopsAdded) = 0;
  virtual void KillChildren() {}

 protected:
  explicit TweenCore(Ease defaultEase) : ease(defaultEase), default_ease_(defaultEase) {}

  // Reads the start values; once, when the tween is first reached.
  virtual void Startup() {}
  // Applies the eased progress of pass `loop` (normalised time `normalized` into the pass).
  virtual void ApplyEased(double eased, double normalized, int64_t loop, bool callbacks) = 0;
  // A new loop begins at its start (forward) after `from`: sequences rewind or shift their children.
  virtual void EnterLoop(int64_t /*from*/, int64_t /*to*/) {}
  // The target object is gone: values must not be written.
  bool TargetGone() const { return target_is_object_ && !target_ref_; }
  void Fire(const TweenCallback& callback);

 private:
  // Applies pass `loop` at `normalized` of the way through it (before a yoyo turns it round); `duration`
  // is LoopDuration().
  void ApplyAt(int64_t loop, double normalized, bool callbacks, double duration);
  void ApplyAt(int64_t loop, double normalized, bool callbacks) { ApplyAt(loop, normalized, callbacks, LoopDuration()); }
  void Finish(bool callbacks);
  void RunEndHooks();
  void LeaveTargetIndex();
  void Retarget(const void* key, Ref<Object> ref, bool isObject);

  friend class TweenTargetIndex;

  const void* target_key_ = nullptr;
  TweenTargetIndex* target_index_ = nullptr;  // while it is handed to a manager and not released
  TweenCore* target_prev_ = nullptr;          // in the index's chain of target_key_, while it has one
  TweenCore* target_next_ = nullptr;
  uint64_t add_serial_ = 0;
  Ref<Object> target_ref_;
  Ref<GameObject> link_;
  LinkBehaviour link_behaviour_ = LinkBehaviour::KillOnDestroy;
  std::vector<std::function<void()>> end_hooks_;
  std::vector<CancellationRegistration> registrations_;

  Ease default_ease_;
  void (*retire_)(void*, std::size_t) = nullptr;
  void* pool_ = nullptr;
  std::size_t pool_slot_ = 0;
  bool retired_ = false;
  uint64_t generation_ = 0;
  uint64_t end_mark_ = 0;
  inline static uint64_t end_serial_ = 0;  // main thread only, as every tween
};

}  // namespace detail
}  // namespace tovak::engine
