#pragma once
// The tweens of a manager by their target key, so that killing, completing or asking about one target's
// tweens looks at those tweens only and not at every running one. A tween is in it from the moment it is
// both handed to the manager and given a target, until it is released or given another target; each
// key's tweens are chained through the tweens themselves, and the keys sit in an open-addressed table
// that grows only when more targets are tweened at once than ever before. Internal to the tween library.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tovak::engine::detail {

class TweenCore;

class TweenTargetIndex {
 public:
  TweenTargetIndex() = default;
  TweenTargetIndex(const TweenTargetIndex&) = delete;
  TweenTargetIndex& operator=(const TweenTargetIndex&) = delete;

  // Chains `tween` under `key` (not null); the tween must be in no chain.
  void Link(TweenCore& tween, const void* key);
  // Takes `tween` out of the chain of `key`, the key it was linked under.
  void Unlink(TweenCore& tween, const void* key);
  // The first tween of `key`'s chain (nullptr for none); the rest follow through TargetNext().
  TweenCore* First(const void* key) const;
  // Takes every tween out, leaving each unlinked (the manager is going away).
  void Clear();
  size_t KeyCount() const { return count_; }

 private:
  struct Slot {
    const void* key = nullptr;
    TweenCore* first = nullptr;
  };
  size_t SlotOf(const void* key) const;  // where `key` is, or the free slot it would take
  void Grow();

  std::vector<Slot> slots_;  // a power of two in size, at most half full
  size_t count_ = 0;
};

}  // namespace tovak::engine::detail
