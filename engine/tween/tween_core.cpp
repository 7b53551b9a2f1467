/*
 * Moves a tween along its timeline and turns each position into an eased value for the derived
 * class to apply. Frame time enters at Advance, which uses up the delay and hands the rest to
 * GoTo; GoTo works out the loop and the fraction into it, and ApplyAt eases that fraction and
 * passes it to ApplyEased. Complete, Rewind and Kill share the same position, loop and completion
 * state. Callbacks may kill the tween, so active_ is read again after them before more state is
 * touched.
 */
#include "engine/tween/tween_core.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

#include "engine/core/debug.h"
#include "engine/tween/target_index.h"

namespace tovak::engine::detail {

namespace {
// Beyond this many loop ends in one move, the loops between are skipped without their callbacks (a
// tiny loop duration after a long frame, or completing a tween of very many loops).
constexpr int64_t kMaxLoopEndsPerMove = 64;
}  // namespace

// The index holds plain pointers to its tweens, so one still chained must take itself out before
// its memory goes.
TweenCore::~TweenCore() { LeaveTargetIndex(); }

void TweenCore::SetTarget(const Object* object) {
  Retarget(object, Ref<Object>(const_cast<Object*>(object)), object != nullptr);
}

void TweenCore::SetTarget(const void* key) { Retarget(key, nullptr, false); }

void TweenCore::Retarget(const void* key, Ref<Object> ref, bool isObject) {
  // Out of the index under the old key, back in under the new one, keeping its place in the order.
  TweenTargetIndex* index = target_index_;
  // Must run while target_key_ still holds the old key, since Unlink looks the slot up by it. It
  // also clears target_index_, hence the copy taken above.
  LeaveTargetIndex();
  target_key_ = key;
  target_ref_ = std::move(ref);
  target_is_object_ = isObject;
  if (index) JoinTargetIndex(*index, add_serial_);
}

void TweenCore::JoinTargetIndex(TweenTargetIndex& index, uint64_t serial) {
  LeaveTargetIndex();
  target_index_ = &index;
  add_serial_ = serial;
  if (target_key_) index.Link(*this, target_key_);
}

void TweenCore::LeaveTargetIndex() {
  if (!target_index_) return;
  if (target_key_) target_index_->Unlink(*this, target_key_);
  target_index_ = nullptr;
}

void TweenCore::SetLink(const GameObject* object, LinkBehaviour behaviour) {
  link_ = Ref<GameObject>(const_cast<GameObject*>(object));
  link_behaviour_ = behaviour;
  linked_ = object != nullptr;
}

double TweenCore::FullDuration() const {
  if (loops < 0) return std::numeric_limits<double>::infinity();
  return LoopDuration() * (loops < 1 ? 1 : loops);
}

// An exception from a callback is logged and goes no further, so the state changes that follow the
// call still happen.
void TweenCore::Fire(const TweenCallback& callback) {
  if (!callback) return;
  try {
    callback();
  } catch (...) {
    Debug::LogException(std::current_exception());
  }
}

void TweenCore::ApplyAt(int64_t loop, double normalized, bool callbacks, double duration) {
  // Odd loops run backwards: a quarter into loop 1 is applied as 0.75.
  if (loopType == LoopType::Yoyo && (loop & 1) != 0) normalized = 1 - normalized;
  double eased;
  if (easeFunction) {
    eased = duration > 0 ? easeFunction(static_cast<float>(normalized * duration), static_cast<float>(duration))
                         : 1.0;
  } else if (ease == Ease::Custom && curve) {
    eased = curve->Evaluate(static_cast<float>(normalized));
  } else if (ease == Ease::Linear) {
    eased = normalized <= 0 ? 0 : normalized >= 1 ? 1 : normalized;
  } else {
    eased = EvaluateEase(ease, normalized, overshoot, period);
  }
  ApplyEased(eased, normalized, loop, callbacks);
}

// Moves to target, in seconds after the delay over all loops. The first call runs Startup, even
// when the move itself is a jump without callbacks.
void TweenCore::GoTo(double target, bool callbacks) {
  if (!active_) return;
  if (!started_) {
    started_ = true;
    Startup();
    if (callbacks) Fire(onStart);
    if (!active_) return;
  }
  const double duration = LoopDuration();
  // The common move: forward within a single pass that does not reach its end. Nothing to clamp, no loop
  // to enter or end, no completion: the same steps as below, without working them out.
  if ((loops == 1 || loops == 0) && loop_index_ == 0 && target >= position_ && target < duration) {
    ApplyAt(0, target / duration, callbacks, duration);
    if (!active_) return;
    position_ = target;
    if (callbacks && onUpdate) Fire(onUpdate);
    if (!active_) return;
    complete_ = false;
    return;
  }
  const bool infinite = loops < 0;
  const int64_t loopCount = infinite ? std::numeric_limits<int64_t>::max() : (loops < 1 ? 1 : loops);
  const double full = infinite ? std::numeric_limits<double>::infinity() : duration * static_cast<double>(loopCount);
  if (!(target > 0)) target = 0;  // NaN too
  if (target > full) target = full;

  // The loop the target is in and how far into it, as a fraction (a loop of no length is at its end).
  int64_t newLoop;
  double into;
  if (duration <= 0) {
    // With no length, time cannot tell which loop it is in: an endless tween goes on by one loop
    // per forward move, a finite one goes straight to its last.
    newLoop = infinite ? loop_index_ + (target > position_ ? 1 : 0) : loopCount - 1;
    into = 1;
  } else if (!infinite && target >= full) {
    newLoop = loopCount - 1;
    into = 1;
  } else {
    // A target on a loop boundary is the end of the loop before it, not the start of the next.
    const double whole = std::max(0.0, std::ceil(target / duration) - 1);
    // With loops of 2 seconds, target 4 gives ceil(2) - 1 = loop 1, and the next line makes the
    // fraction (4 - 2) / 2 = 1, its end. Target 5 gives loop 2 at 0.5.
    newLoop = whole >= static_cast<double>(loopCount) ? loopCount - 1 : static_cast<int64_t>(whole);
    into = std::clamp((target - static_cast<double>(newLoop) * duration) / duration, 0.0, 1.0);
  }

  if (target >= position_ || duration <= 0) {
    int64_t ends = 0;
    while (loop_index_ < newLoop) {
      // Each loop left behind is first put at its exact end, so a long frame does not skip its
      // final value.
      ApplyAt(loop_index_, 1, callbacks, duration);
      if (!active_) return;
      const int64_t from = loop_index_;
      // Going from loop 0 to loop 1000, the ends of loops 0 to 63 are applied, then the index
      // jumps to 1000.
      loop_index_ = ++ends >= kMaxLoopEndsPerMove ? newLoop : loop_index_ + 1;
      completed_loops_ = loop_index_;
      if (callbacks) Fire(onStepComplete);
      if (!active_) return;
      EnterLoop(from, loop_index_);
    }
  } else if (newLoop != loop_index_) {
    EnterLoop(loop_index_, newLoop);
    loop_index_ = newLoop;
    completed_loops_ = newLoop;
  }
  // A move backwards applies its value without callbacks, though onUpdate below still fires if
  // they were asked for.
  ApplyAt(newLoop, into, callbacks && target >= position_, duration);
  if (!active_) return;
  position_ = target;
  if (callbacks && onUpdate) Fire(onUpdate);
  if (!active_) return;
  if (!infinite && target >= full) {
    if (!complete_) Finish(callbacks);
  } else {
    // Moving back from the end makes the tween unfinished again, so reaching the end later
    // completes it anew.
    complete_ = false;
  }
}

void TweenCore::Finish(bool callbacks) {
  complete_ = true;
  completed_loops_ = loops < 1 ? 1 : loops;
  if (callbacks) {
    Fire(onStepComplete);
    if (!active_) return;
    Fire(onComplete);
    if (!active_) return;
  }
  RunEndHooks();
}

void TweenCore::Advance(double seconds) {
  if (!active_ || !playing_ || complete_) return;
  if (delay_elapsed_ < delay) {
    delay_elapsed_ += seconds;
    if (delay_elapsed_ < delay) return;
    // Time beyond the delay is played at once: with a delay of 0.5, 0.4 of it gone and a step of
    // 0.25, the tween moves by 0.15.
    seconds = delay_elapsed_ - delay;
    delay_elapsed_ = delay;
  }
  if (!play_fired_) {
    play_fired_ = true;
    Fire(onPlay);
    // onPlay may pause or kill the tween; this step then moves nothing.
    if (!active_ || !playing_) return;
  }
  GoTo(position_ + seconds, true);
}

void TweenCore::Play() {
  if (!active_ || playing_) return;
  playing_ = true;
  play_fired_ = false;
}

void TweenCore::Rewind(bool includeDelay) {
  if (!active_) return;
  playing_ = false;
  play_fired_ = false;
  // Before the start no start values have been read, so there is nothing to put back.
  if (started_) {
    if (loop_index_ != 0) EnterLoop(loop_index_, 0);
    loop_index_ = 0;
    ApplyAt(0, 0, false);
  }
  position_ = 0;
  completed_loops_ = 0;
  complete_ = false;
  if (includeDelay) delay_elapsed_ = 0;
}

void TweenCore::Complete(bool callbacks) {
  if (!active_ || complete_) return;
  delay_elapsed_ = delay;
  if (loops >= 0) {
    GoTo(FullDuration(), callbacks);
  } else {
    // Without an end: the end of the pass it is in.
    if (!started_) GoTo(0, callbacks);
    if (!active_) return;
    ApplyAt(loop_index_, 1, callbacks);
    if (!active_) return;
    // In loop 2 of 1.5 seconds each, this is 4.5, the end of that loop.
    position_ = static_cast<double>(loop_index_ + 1) * LoopDuration();
    if (callbacks && onUpdate) Fire(onUpdate);
    if (!active_) return;
    Finish(callbacks);
  }
  if (active_ && complete_ && autoKill && !nested_) Kill(false);
}

void TweenCore::Kill(bool complete) {
  if (!active_) return;
  if (complete) {
    const bool keep = autoKill;
    // Lets Complete do the kill itself even for a tween set to stay alive. If it did, the check
    // below returns and onKill is not fired twice; a nested or already complete tween is still
    // active and is killed below.
    autoKill = true;
    Complete(true);
    autoKill = keep;
    if (!active_) return;
  }
  // Cleared before any callback runs, so a Kill made from onKill returns at once.
  active_ = false;
  playing_ = false;
  if (!nested_) end_mark_ = ++end_serial_;
  KillChildren();
  Fire(onKill);
  RunEndHooks();
}

void TweenCore::RunEndHooks() {
  if (end_hooks_.empty()) return;
  // The list is taken out first, so each hook runs once: those run on completion are gone when the
  // kill follows.
  std::vector<std::function<void()>> hooks = std::move(end_hooks_);
  end_hooks_.clear();
  for (auto& hook : hooks) hook();
}

void TweenCore::Release() {
  LeaveTargetIndex();
  onPlay = onStart = onUpdate = onStepComplete = onComplete = onKill = nullptr;
  easeFunction = nullptr;
  curve.reset();
  end_hooks_.clear();
  registrations_.clear();
  // retired_ lets the state go back to its pool only once, however often Release is called, until
  // ResetForReuse clears it.
  if (retire_ && !retired_) {
    retired_ = true;
    retire_(pool_, pool_slot_);
  }
}

void TweenCore::ResetForReuse() {
  ease = default_ease_;
  overshoot = kDefaultOvershoot;
  period = 0;
  curve.reset();
  easeFunction = nullptr;
  delay = 0;
  loops = 1;
  loopType = LoopType::Restart;
  relative = false;
  snapping = false;
  ignoreTimeScale = false;
  autoKill = true;
  id.clear();
  onPlay = onStart = onUpdate = onStepComplete = onComplete = onKill = nullptr;
  createdFrame = 0;
  // Comes before the key is cleared, as unlinking needs it.
  LeaveTargetIndex();
  add_serial_ = 0;
  target_key_ = nullptr;
  target_ref_ = nullptr;
  target_is_object_ = false;
  link_ = nullptr;
  link_behaviour_ = LinkBehaviour::KillOnDestroy;
  linked_ = false;
  active_ = true;
  playing_ = true;
  started_ = false;
  complete_ = false;
  nested_ = false;
  play_fired_ = false;
  delay_elapsed_ = 0;
  position_ = 0;
  loop_index_ = 0;
  completed_loops_ = 0;
  end_hooks_.clear();
  registrations_.clear();
  retired_ = false;
  end_mark_ = 0;
  ++generation_;
}

}  // namespace tovak::engine::detail
