#pragma once
// A sequence: tweens, nested sequences and callbacks placed on one timeline. Its children start (read
// their start values) when the timeline first reaches them and act in the order they were added, so a
// short tween added first sets up a state that a longer one added after it runs from. Internal to the
// tween library; game code builds sequences through the Sequence handle.

#include <memory>
#include <vector>

#include "engine/tween/tween_core.h"

namespace tovak::engine::detail {

class SequenceCore final : public TweenCore {
 public:
  SequenceCore() : TweenCore(Ease::Linear) {}

  double LoopDuration() const override { return duration_; }

  // Placing on the timeline; false (and nothing placed) once the sequence has started, or for a tween
  // that is killed, started or already in a sequence.
  bool Append(const std::shared_ptr<TweenCore>& child) { return Insert(duration_, child); }
  bool Join(const std::shared_ptr<TweenCore>& child) { return Insert(last_insert_, child); }
  bool Insert(double at, const std::shared_ptr<TweenCore>& child);
  bool Prepend(const std::shared_ptr<TweenCore>& child);
  bool AppendInterval(double seconds);
  bool PrependInterval(double seconds);
  bool InsertCallback(double at, TweenCallback callback);
  bool AppendCallback(TweenCallback callback) { return InsertCallback(duration_, std::move(callback)); }
  bool JoinCallback(TweenCallback callback) { return InsertCallback(last_insert_, std::move(callback)); }

  void ShiftIncrement(int64_t loopsAdded) override;
  void KillChildren() override;
  // Releases the children too and lets go of them; the entries' room is kept for other sequences.
  void Release() override;
  void Abandon() override;
  void ResetForReuse() override;

 protected:
  void ApplyEased(double eased, double normalized, int64_t loop, bool callbacks) override;
  void EnterLoop(int64_t from, int64_t to) override;

 private:
  struct Entry {
    double at = 0;  // where the child's own time 0 is (its delay included)
    double span = 0;
    std::shared_ptr<TweenCore> tween;  // null for a callback
    TweenCallback callback;
  };

  bool Editable() const { return IsActive() && !IsStarted(); }
  void Shift(double seconds);
  void MoveChildrenTo(double time, bool callbacks);
  void RewindChildren();

  std::vector<Entry> entries_;
  double duration_ = 0;
  double last_insert_ = 0;
  double time_ = 0;         // where the children were last moved to
  bool from_start_ = true;  // the next forward move also fires the callbacks at time_
};

}  // namespace tovak::engine::detail
