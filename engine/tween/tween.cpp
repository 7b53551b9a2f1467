/*
 * Forwards calls on tween and sequence handles to the shared core behind them, after checking
 * whether the core may still take them. Settings that shape the motion go through Settable,
 * control calls through Controllable, and identity, link and callback setters need only an active
 * core. A refused call does nothing, and setters still return the handle so that chains keep
 * working. Await turns the end of a tween into a task, and the sequence methods pass children on
 * by their cores.
 */
#include "engine/tween/tween.h"

#include <cmath>

#include "engine/tween/sequence_core.h"

namespace tovak::engine {

using detail::TweenCore;

// Returns null once the tween has started or been placed in a sequence, so late changes to its
// shape are dropped.
template <class Self>
TweenCore* TweenHandle<Self>::Settable() const {
  TweenCore* core = core_.get();
  return core && core->IsActive() && !core->IsStarted() && !core->IsNested() ? core : nullptr;
}

// Unlike Settable, this accepts a started tween; a nested one is refused because its sequence
// drives it.
template <class Self>
TweenCore* TweenHandle<Self>::Controllable() const {
  TweenCore* core = core_.get();
  return core && core->IsActive() && !core->IsNested() ? core : nullptr;
}

template <class Self>
bool TweenHandle<Self>::IsActive() const {
  return core_ && core_->IsActive();
}
template <class Self>
bool TweenHandle<Self>::IsPlaying() const {
  return core_ && core_->IsPlaying();
}
template <class Self>
bool TweenHandle<Self>::IsComplete() const {
  return core_ && core_->IsComplete();
}
template <class Self>
float TweenHandle<Self>::Duration(bool includeLoops) const {
  if (!core_) return 0;
  return static_cast<float>(includeLoops ? core_->FullDuration() : core_->LoopDuration());
}
template <class Self>
float TweenHandle<Self>::Elapsed() const {
  return core_ ? static_cast<float>(core_->Position()) : 0.0f;
}
template <class Self>
int TweenHandle<Self>::CompletedLoops() const {
  if (!core_) return 0;
  const int64_t loops = core_->CompletedLoops();
  // The core counts in 64 bits, so the count is capped at the largest int instead of wrapping.
  return loops > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(loops);
}
template <class Self>
const std::string& TweenHandle<Self>::Id() const {
  // A static string gives an empty handle something lasting to return by reference.
  static const std::string none;
  return core_ ? core_->id : none;
}

template <class Self>
Self& TweenHandle<Self>::SetEase(Ease ease) {
  if (TweenCore* core = Settable()) {
    core->ease = ease;
    // Drops a custom function set earlier, so the last SetEase call decides the ease.
    core->easeFunction = nullptr;
  }
  return self();
}
template <class Self>
Self& TweenHandle<Self>::SetEase(Ease ease, float overshootOrAmplitude) {
  if (TweenCore* core = Settable()) core->overshoot = overshootOrAmplitude;
  return SetEase(ease);
}
template <class Self>
Self& TweenHandle<Self>::SetEase(Ease ease, float amplitude, float period) {
  if (TweenCore* core = Settable()) {
    core->overshoot = amplitude;
    core->period = period;
  }
  return SetEase(ease);
}
template <class Self>
Self& TweenHandle<Self>::SetEase(AnimationCurve curve) {
  if (TweenCore* core = Settable()) {
    core->curve = std::make_shared<const AnimationCurve>(std::move(curve));
    core->ease = Ease::Custom;
    core->easeFunction = nullptr;
  }
  return self();
}
template <class Self>
Self& TweenHandle<Self>::SetEase(EaseFunction function) {
  if (TweenCore* core = Settable()) core->easeFunction = std::move(function);
  return self();
}
template <class Self>
Self& TweenHandle<Self>::SetDelay(float seconds) {
  // Negative, infinite and NaN delays all become 0.
  if (TweenCore* core = Settable()) core->delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f;
  return self();
}
template <class Self>
Self& TweenHandle<Self>::SetLoops(int loops, LoopType type) {
  if (TweenCore* core = Settable()) {
    // Any negative count means endless and is stored as -1, and 0 is raised to one loop: -5 gives
    // -1, 0 gives 1, 3 stays 3.
    core->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    core->loopType = type;
  }
  return self();
}
template <class Self>
Self& TweenHandle<Self>::SetRelative(bool relative) {
  if (TweenCore* core = Settable()) core->relative = relative;
  return self();
}
template <class Self>
Self& TweenHandle<Self>::SetSnapping(bool snapping) {
  if (TweenCore* core = Settable()) core->snapping = snapping;
  return self();
}
template <class Self>
Self& TweenHandle<Self>::SetIgnoreTimeScale(bool ignore) {
  if (TweenCore* core = Settable()) core->ignoreTimeScale = ignore;
  return self();
}
template <class Self>
Self& TweenHandle<Self>::SetId(std::string id) {
  // An active core is enough here and in the setters below, so these can change after the start
  // and inside a sequence.
  if (core_ && core_->IsActive()) core_->id = std::move(id);
  return self();
}
template <class Self>
Self& TweenHandle<Self>::SetTarget(const Object* target) {
  if (core_ && core_->IsActive()) core_->SetTarget(target);
  return self();
}
template <class Self>
Self& TweenHandle<Self>::SetTarget(const void* target) {
  if (core_ && core_->IsActive()) core_->SetTarget(target);
  return self();
}
template <class Self>
Self& TweenHandle<Self>::SetAutoKill(bool autoKill) {
  if (core_ && core_->IsActive()) core_->autoKill = autoKill;
  return self();
}
template <class Self>
Self& TweenHandle<Self>::SetLink(const GameObject* object, LinkBehaviour behaviour) {
  if (core_ && core_->IsActive()) core_->SetLink(object, behaviour);
  return self();
}

// Generates one setter per callback. Storing replaces the earlier callback of that kind, and an
// ended tween drops the new one.
#define TOVAK_TWEEN_CALLBACK(Name, member)                      \
  template <class Self>                                         \
  Self& TweenHandle<Self>::Name(TweenCallback callback) {       \
    if (core_ && core_->IsActive()) core_->member = std::move(callback); \
    return self();                                              \
  }
TOVAK_TWEEN_CALLBACK(OnPlay, onPlay)
TOVAK_TWEEN_CALLBACK(OnStart, onStart)
TOVAK_TWEEN_CALLBACK(OnUpdate, onUpdate)
TOVAK_TWEEN_CALLBACK(OnStepComplete, onStepComplete)
TOVAK_TWEEN_CALLBACK(OnComplete, onComplete)
TOVAK_TWEEN_CALLBACK(OnKill, onKill)
#undef TOVAK_TWEEN_CALLBACK

template <class Self>
void TweenHandle<Self>::Play() {
  if (TweenCore* core = Controllable()) core->Play();
}
template <class Self>
void TweenHandle<Self>::Pause() {
  if (TweenCore* core = Controllable()) core->Pause();
}
template <class Self>
void TweenHandle<Self>::TogglePause() {
  if (TweenCore* core = Controllable()) {
    // A completed tween that is kept alive isn't playing, so toggling it calls Play.
    if (core->IsPlaying()) core->Pause();
    else core->Play();
  }
}
template <class Self>
void TweenHandle<Self>::Rewind(bool includeDelay) {
  if (TweenCore* core = Controllable()) core->Rewind(includeDelay);
}
template <class Self>
void TweenHandle<Self>::Restart(bool includeDelay) {
  if (TweenCore* core = Controllable()) {
    core->Rewind(includeDelay);
    // Rewind leaves the tween paused, so it has to be played again.
    core->Play();
  }
}
template <class Self>
void TweenHandle<Self>::Goto(float seconds, bool andPlay) {
  if (TweenCore* core = Controllable()) {
    core->GoTo(seconds, false);
    // The jump can end the tween, and then there is nothing left to play or pause.
    if (!core->IsActive()) return;
    if (andPlay) core->Play();
    else core->Pause();
  }
}
template <class Self>
void TweenHandle<Self>::Complete(bool withCallbacks) {
  if (TweenCore* core = Controllable()) core->Complete(withCallbacks);
}
template <class Self>
void TweenHandle<Self>::Kill(bool complete) {
  if (TweenCore* core = Controllable()) core->Kill(complete);
}

// The task can be settled by the tween's end hook or by the token's callback. Both hold copies of
// the same source and use the Try calls, so whichever comes second changes nothing.
template <class Self>
Task<void> TweenHandle<Self>::Await(CancellationToken token) const {
  TaskCompletionSource<> source;
  Task<void> task = source.GetTask();
  TweenCore* core = core_.get();
  // Tested before the token, so a tween that has already ended gives a done task even when the
  // token is cancelled.
  if (!core || !core->IsActive() || core->IsComplete()) {
    source.TrySetResult();
    return task;
  }
  if (token.IsCancellationRequested()) {
    if (!core->IsNested()) core->Kill(false);
    source.TrySetCanceled();
    return task;
  }
  // Tells the end hook why the tween ended. Cancelling kills the tween, which runs the hook;
  // without this flag the hook would report that kill as a normal end.
  auto canceled = std::make_shared<bool>(false);
  core->AddEndHook([source, canceled]() mutable {
    if (*canceled) source.TrySetCanceled();
    else source.TrySetResult();
  });
  if (token.CanBeCanceled()) {
    // The core keeps the registration, so a strong pointer in its callback would form a cycle and
    // the core would never be freed. The generation guards against a core that has since been
    // reused for another tween, which this token must not kill.
    std::weak_ptr<TweenCore> weak = core_;
    const uint64_t generation = core->Generation();
    core->KeepRegistration(token.Register([weak, generation, source, canceled]() mutable {
      *canceled = true;
      auto alive = weak.lock();
      if (alive && alive->Generation() == generation && !alive->IsNested()) alive->Kill(false);
      // Still needed when no kill took place, as for a nested tween: the sequence goes on playing
      // it, but the wait ends as canceled.
      source.TrySetCanceled();
    }));
  }
  return task;
}

// The template bodies are in this source file and the header declares these two instantiations
// extern, so a handle for another Self type would fail to link.
template class TweenHandle<Tween>;
template class TweenHandle<Sequence>;

// ---- Sequence

Sequence::Sequence(std::shared_ptr<detail::SequenceCore> core) : TweenHandle(std::move(core)) {}

// The cast is unchecked. It holds because a Sequence is either empty or constructed from a
// SequenceCore, and a null pointer stays null.
detail::SequenceCore* Sequence::sequence() const { return static_cast<detail::SequenceCore*>(core_.get()); }

Sequence& Sequence::Append(const Tween& tween) {
  if (auto* s = sequence()) s->Append(tween.core());
  return *this;
}
// Converting to Tween copies only the handle, so the other sequence's own core is placed and not a
// duplicate of it.
Sequence& Sequence::Append(const Sequence& other) { return Append(Tween(other)); }
Sequence& Sequence::Join(const Tween& tween) {
  if (auto* s = sequence()) s->Join(tween.core());
  return *this;
}
Sequence& Sequence::Join(const Sequence& other) { return Join(Tween(other)); }
Sequence& Sequence::Insert(float at, const Tween& tween) {
  if (auto* s = sequence()) s->Insert(at, tween.core());
  return *this;
}
Sequence& Sequence::Insert(float at, const Sequence& other) { return Insert(at, Tween(other)); }
Sequence& Sequence::Prepend(const Tween& tween) {
  if (auto* s = sequence()) s->Prepend(tween.core());
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  if (auto* s = sequence()) s->AppendInterval(seconds);
  return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
  if (auto* s = sequence()) s->PrependInterval(seconds);
  return *this;
}
Sequence& Sequence::AppendCallback(TweenCallback callback) {
  if (auto* s = sequence()) s->AppendCallback(std::move(callback));
  return *this;
}
Sequence& Sequence::JoinCallback(TweenCallback callback) {
  if (auto* s = sequence()) s->JoinCallback(std::move(callback));
  return *this;
}
Sequence& Sequence::InsertCallback(float at, TweenCallback callback) {
  if (auto* s = sequence()) s->InsertCallback(at, std::move(callback));
  return *this;
}

}  // namespace tovak::engine
