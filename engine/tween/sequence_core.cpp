/*
 * Keeps a list of tweens and callbacks with their places on a timeline and moves them all when the
 * sequence's own time moves. Placing methods fill entries_ and stretch duration_ until the
 * sequence starts; after that, ApplyEased turns progress into a timeline time and MoveChildrenTo
 * brings the children there from time_. Loops go through EnterLoop, which shifts or rewinds the
 * children between passes.
 */
#include "engine/tween/sequence_core.h"

#include <algorithm>

#include "engine/core/debug.h"
#include "engine/tween/list_pool.h"

namespace tovak::engine::detail {

bool SequenceCore::Insert(double at, const std::shared_ptr<TweenCore>& child) {
  if (!Editable() || !child || child.get() == this || !child->CanNest()) return false;
  if (child->IsInfinite()) {
    Debug::LogWarning("A tween without end cannot be placed in a sequence: it plays once");
    // Must be set before FullDuration is read below, as the span has to be finite.
    child->loops = 1;
  }
  child->MarkNested();
  if (at < 0) at = 0;
  Entry entry;
  entry.at = at + std::max(0.0f, child->delay);
  entry.span = child->FullDuration();
  entry.tween = child;
  duration_ = std::max(duration_, entry.at + entry.span);
  // Leaves out the child's delay, so a Join starts level with this placement. A child placed at
  // 0.5 with a delay of 0.125 has its entry at 0.625, yet a joined one goes in at 0.5.
  last_insert_ = at;
  ListPool<Entry>::Reserve(entries_, entries_.size() + 1);
  entries_.push_back(std::move(entry));
  return true;
}

// Repeats Insert's checks because Shift comes first: a refused child must not move the timeline. A
// 0.25 s child delayed by 0.125 s pushes the rest back by 0.375; an endless one counts as one
// loop, which is what Insert will cut it to.
bool SequenceCore::Prepend(const std::shared_ptr<TweenCore>& child) {
  if (!Editable() || !child || child.get() == this || !child->CanNest()) return false;
  const double length = std::max(0.0f, child->delay) + (child->IsInfinite() ? child->LoopDuration() : child->FullDuration());
  Shift(length);
  const bool placed = Insert(0, child);
  return placed;
}

bool SequenceCore::AppendInterval(double seconds) {
  if (!Editable()) return false;
  // The pause's beginning, so a Join after it runs during the pause.
  last_insert_ = duration_;
  duration_ += std::max(0.0, seconds);
  return true;
}

bool SequenceCore::PrependInterval(double seconds) {
  if (!Editable()) return false;
  Shift(std::max(0.0, seconds));
  return true;
}

bool SequenceCore::InsertCallback(double at, TweenCallback callback) {
  if (!Editable()) return false;
  if (at < 0) at = 0;
  Entry entry;
  entry.at = at;
  entry.callback = std::move(callback);
  duration_ = std::max(duration_, at);
  last_insert_ = at;
  ListPool<Entry>::Reserve(entries_, entries_.size() + 1);
  entries_.push_back(std::move(entry));
  return true;
}

void SequenceCore::Shift(double seconds) {
  for (Entry& entry : entries_) entry.at += seconds;
  duration_ += seconds;
  last_insert_ = 0;
}

// Forward moves fire callbacks in (from, time], backward ones in [time, from), so a callback at a
// yoyo's turning point fires once. A callback or child may end this sequence, hence the IsActive
// checks before going on with entries_.
void SequenceCore::MoveChildrenTo(double time, bool callbacks) {
  const double from = time_;
  if (time >= from) {
    for (const Entry& entry : entries_) {
      if (!entry.tween) {
        if (callbacks && entry.at <= time && (entry.at > from || (from_start_ && entry.at == from))) {
          Fire(entry.callback);
          if (!IsActive()) return;
        }
        continue;
      }
      if (entry.at > time) continue;
      TweenCore& child = *entry.tween;
      if (entry.span <= 0) {  // no length: at its end once reached
        if (!child.IsComplete()) child.GoTo(0, callbacks);
        if (!IsActive()) return;
        continue;
      }
      const double local = std::min(time - entry.at, entry.span);
      // Keeps a finished child from writing its end value again over what a later child is doing.
      // One not yet started is still moved, so that it starts.
      if (child.IsStarted() && child.Position() == local) continue;
      child.GoTo(local, callbacks);
      if (!IsActive()) return;
    }
    from_start_ = false;
  } else {
    // Reverse order, so that where children share a value the one added first has the last word.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      const Entry& entry = *it;
      if (!entry.tween) {
        if (callbacks && entry.at >= time && entry.at < from) {
          Fire(entry.callback);
          if (!IsActive()) return;
        }
        continue;
      }
      TweenCore& child = *entry.tween;
      if (!child.IsStarted()) continue;
      if (entry.span <= 0) {
        // Makes it ready to run again on the next forward pass.
        if (time < entry.at && child.IsComplete()) child.Rewind(false);
        continue;
      }
      const double local = std::clamp(time - entry.at, 0.0, entry.span);
      if (child.Position() == local) continue;
      child.GoTo(local, callbacks);
      if (!IsActive()) return;
    }
    // A silent return to the start arms callbacks at 0 again; an audible one has just fired them.
    if (time <= 0 && !callbacks) from_start_ = true;
  }
  time_ = time;
}

void SequenceCore::ApplyEased(double eased, double /*normalized*/, int64_t /*loop*/, bool callbacks) {
  MoveChildrenTo(eased * duration_, callbacks);
}

void SequenceCore::RewindChildren() {
  MoveChildrenTo(0, false);
  // Needed when time_ is already 0: that move counts as forward and clears the flag.
  from_start_ = true;
}

void SequenceCore::EnterLoop(int64_t from, int64_t to) {
  // A yoyo neither shifts nor rewinds, as its time simply runs back from where the children are.
  if (loopType == LoopType::Incremental) ShiftIncrement(to - from);
  if (loopType != LoopType::Yoyo) RewindChildren();
}

void SequenceCore::ShiftIncrement(int64_t loopsAdded) {
  for (const Entry& entry : entries_)
    if (entry.tween) entry.tween->ShiftIncrement(loopsAdded);
}

void SequenceCore::KillChildren() {
  for (const Entry& entry : entries_)
    if (entry.tween) entry.tween->Kill(false);
}

void SequenceCore::Abandon() {
  for (const Entry& entry : entries_)
    if (entry.tween) entry.tween->Abandon();
  TweenCore::Abandon();
}

void SequenceCore::Release() {
  TweenCore::Release();
  // Has to come before Recycle, which clears the entries and the pointers to the children with
  // them.
  for (Entry& entry : entries_)
    if (entry.tween) entry.tween->Release();
  ListPool<Entry>::Recycle(entries_);
}

void SequenceCore::ResetForReuse() {
  TweenCore::ResetForReuse();
  ListPool<Entry>::Recycle(entries_);
  duration_ = 0;
  last_insert_ = 0;
  time_ = 0;
  from_start_ = true;
}

}  // namespace tovak::engine::detail
