#pragma once
// The kept states of one kind of tween. A state is handed out again once its tween was released (swept
// after it completed or was killed) and no handle holds it any more, so starting tweens allocates only
// when more of a kind live at once than ever before, and then seldom: the states come from batches of
// small blocks, and the pool's own lists make room for twice the peak each time they grow. A reused state keeps what its lists had reserved
// (a sequence's entries, a shake's offsets). Internal to the tween library. Main thread only.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/async/small_blocks.h"
#include "engine/tween/tween_core.h"

namespace tovak::engine::detail {

template <class Core>
class CorePool {
 public:
  // A state as freshly made (settings at their defaults, active, not started).
  static std::shared_ptr<Core> Acquire() { return Instance().Take(); }

 private:
  static CorePool& Instance() {
    // NOTE: never destroyed: a handle kept in another static may outlive every pool.
    static CorePool* pool = new CorePool;
    return *pool;
  }
  static void Retire(void* pool, std::size_t slot) { static_cast<CorePool*>(pool)->free_.push_back(slot); }

  std::shared_ptr<Core> Take() {
    // Latest released first. A state some handle still reads waits among the held ones, looked at
    // again only when no other is free, so that a start does not walk every held state.
    while (!free_.empty()) {
      const std::size_t slot = free_.back();
      free_.pop_back();
      if (kept_[slot].use_count() == 1) return Reuse(slot);
      held_.push_back(slot);
    }
    std::size_t stillHeld = 0;
    for (const std::size_t slot : held_) {
      if (kept_[slot].use_count() == 1) free_.push_back(slot);
      else held_[stillHeld++] = slot;
    }
    held_.resize(stillHeld);
    if (!free_.empty()) {
      const std::size_t slot = free_.back();
      free_.pop_back();
      return Reuse(slot);
    }
    if (kept_.size() == kept_.capacity()) Grow();
    // From the small blocks, which come in batches: a new peak of live states a little above the last
    // one finds its block made already.
    kept_.push_back(std::allocate_shared<Core>(SmallBlockAllocator<Core>{}));
    kept_.back()->SetPoolSlot(&Retire, this, kept_.size() - 1);
    return kept_.back();
  }
  // Room for twice as many states in every list at once: a slot is in at most one of free_ and held_,
  // so a release never grows a list, and a new peak of live states makes room only when it passes the
  // last one by a factor of two.
  void Grow() {
    const std::size_t room = kept_.capacity() < kMinimumRoom ? kMinimumRoom : 2 * kept_.capacity();
    kept_.reserve(room);
    free_.reserve(room);
    held_.reserve(room);
  }
  const std::shared_ptr<Core>& Reuse(std::size_t slot) {
    kept_[slot]->ResetForReuse();
    return kept_[slot];
  }

  static constexpr std::size_t kMinimumRoom = 32;
  std::vector<std::shared_ptr<Core>> kept_;  // every state made; the pool holds one reference to each
  std::vector<std::size_t> free_;            // released states, some perhaps still held by handles
  std::vector<std::size_t> held_;            // released states a handle held when last looked at
};

}  // namespace tovak::engine::detail
