#pragma once
// Handles to running tweens and sequences. A handle is a cheap copy that keeps the tween's state readable
// after it ended: a killed tween answers IsActive() false and ignores every call. An empty handle
// (default-made) ignores every call too. Main thread only.
//
// Settings (SetEase, SetDelay, SetLoops, ...) take effect when made before the tween starts, that is
// before the first frame after the one it was made in; callbacks may be set at any time.
//
// Time: a tween runs on scaled frame time (Time::deltaTime, so it stops while Time::timeScale is 0) unless
// SetIgnoreTimeScale(true) puts it on unscaled frame time (Time::unscaledDeltaTime). A tween inside a
// sequence runs on its sequence's time.
//
// A tween placed in a sequence is driven by it: its own control calls (Play, Kill, Complete...) are
// ignored from then on.

#include <limits>
#include <memory>
#include <string>

#include "engine/animation/animation_curve.h"
#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/game_object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_core.h"

namespace tovak::engine {

namespace detail {
class SequenceCore;
}

template <class Self>
class TweenHandle {
 public:
  bool IsValid() const { return static_cast<bool>(core_); }
  // Not killed (a completed tween that is kept alive stays active).
  bool IsActive() const;
  // Active, not paused and not complete.
  bool IsPlaying() const;
  bool IsComplete() const;
  // One loop, or every loop with includeLoops (infinity for loops without end); the delay not included.
  float Duration(bool includeLoops = true) const;
  // Seconds played since the delay ended, over every loop.
  float Elapsed() const;
  int CompletedLoops() const;
  const std::string& Id() const;

  // ---- settings
  Self& SetEase(Ease ease);
  // The back eases' overshoot, or the elastic eases' amplitude.
  Self& SetEase(Ease ease, float overshootOrAmplitude);
  // The elastic eases' amplitude and period (a fraction of the duration; 0 for the standard one).
  Self& SetEase(Ease ease, float amplitude, float period);
  // Follows the curve over normalised time (the Custom ease kind).
  Self& SetEase(AnimationCurve curve);
  Self& SetEase(EaseFunction function);
  Self& SetDelay(float seconds);
  // Loops in all; -1 for loops without end.
  Self& SetLoops(int loops, LoopType type = LoopType::Restart);
  // The end value is an offset from the start value.
  Self& SetRelative(bool relative = true);
  // Rounds the values to whole numbers.
  Self& SetSnapping(bool snapping = true);
  Self& SetIgnoreTimeScale(bool ignore = true);
  Self& SetId(std::string id);
  // The key that tween::Kill(target) and tween::Complete(target) find it by. An object target also kills
  // the tween, without completing it, once the object is destroyed.
  Self& SetTarget(const Object* target);
  Self& SetTarget(const void* target);
  // False keeps the tween after it completes (for Rewind and Restart) until it is killed.
  Self& SetAutoKill(bool autoKill);
  // Ties the tween to an object's life: killed, without completing, when it is destroyed.
  Self& SetLink(const GameObject* object, LinkBehaviour behaviour = LinkBehaviour::KillOnDestroy);

  // ---- callbacks (each replaces the previous one of its kind)
  Self& OnPlay(TweenCallback callback);          // when it starts playing after its delay, and on each resume
  Self& OnStart(TweenCallback callback);         // once, when it first starts after its delay
  Self& OnUpdate(TweenCallback callback);        // after every step that moved it
  Self& OnStepComplete(TweenCallback callback);  // at the end of every loop
  Self& OnComplete(TweenCallback callback);      // once, when the last loop ends
  Self& OnKill(TweenCallback callback);          // once, when it is killed (also on its completion, with auto-kill)

  // ---- control
  void Play();
  void Pause();
  void TogglePause();
  // Back to the start values and paused; with includeDelay its delay runs again when played.
  void Rewind(bool includeDelay = true);
  void Restart(bool includeDelay = true);
  // Jumps there (seconds after the delay, over every loop) without callbacks; then plays or stays paused.
  void Goto(float seconds, bool andPlay = false);
  // Jumps to the end (of the current loop for loops without end) and completes; withCallbacks fires the
  // callbacks met on the way, its own completion ones included.
  void Complete(bool withCallbacks = false);
  // With complete, completes first, firing its completion callbacks once. onKill fires once.
  void Kill(bool complete = false);

  // Ends when the tween completes or is killed. When the token is cancelled first, the tween is killed
  // (without completing) and the task ends canceled. An empty or ended tween gives a done task.
  // NOTE: cancel the token on the main thread: the kill runs on the cancelling thread.
  Task<void> Await(CancellationToken token = {}) const;

  const std::shared_ptr<detail::TweenCore>& core() const { return core_; }

 protected:
  TweenHandle() = default;
  explicit TweenHandle(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
  Self& self() { return static_cast<Self&>(*this); }
  // Settings only land on a tween that has not started; control only on one that is not nested.
  detail::TweenCore* Settable() const;
  detail::TweenCore* Controllable() const;

  std::shared_ptr<detail::TweenCore> core_;
};

class Tween : public TweenHandle<Tween> {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : TweenHandle(std::move(core)) {}
  friend bool operator==(const Tween& a, const Tween& b) { return a.core_ == b.core_; }
};

class Sequence : public TweenHandle<Sequence> {
 public:
  Sequence() = default;
  explicit Sequence(std::shared_ptr<detail::SequenceCore> core);

  // Placing; ignored (with nothing placed) once the sequence has started, and for a tween that was killed,
  // started or placed before. Times are seconds from the sequence's start; a child's delay adds to its
  // place.
  Sequence& Append(const Tween& tween);              // after everything placed so far
  Sequence& Append(const Sequence& sequence);
  Sequence& Join(const Tween& tween);                // at the place of the last thing placed
  Sequence& Join(const Sequence& sequence);
  Sequence& Insert(float at, const Tween& tween);
  Sequence& Insert(float at, const Sequence& sequence);
  Sequence& Prepend(const Tween& tween);             // at 0, moving everything else later
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(TweenCallback callback);
  Sequence& JoinCallback(TweenCallback callback);
  Sequence& InsertCallback(float at, TweenCallback callback);

  operator Tween() const { return Tween(core_); }  // NOLINT: a sequence is a tween

 private:
  detail::SequenceCore* sequence() const;
};

extern template class TweenHandle<Tween>;
extern template class TweenHandle<Sequence>;

}  // namespace tovak::engine
