#pragma once
// The kept states of one kind of tween. A state is handed out again once its tween was released (swept
// after it completed or was killed) and no handle holds it any more, so starting tweens allocates only
// when more of a kind live at once than ever before. A reused state keeps what its lists had reserved
// (a sequence's entries, a shake's offsets). Internal to the tween library. Main thread only.

#include <cstddef>
#include <memory>
#include <vector>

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
    // Latest released first; a state some handle still reads stays kept for later.
    for (std::size_t i = free_.size(); i-- > 0;) {
      const std::size_t slot = free_[i];
      if (kept_[slot].use_count() != 1) continue;
      free_[i] = free_.back();
      free_.pop_back();
      kept_[slot]->ResetForReuse();
      return kept_[slot];
    }
    kept_.push_back(std::make_shared<Core>());
    kept_.back()->SetPoolSlot(&Retire, this, kept_.size() - 1);
    return kept_.back();
  }

  std::vector<std::shared_ptr<Core>> kept_;  // every state made; the pool holds one reference to each
  std::vector<std::size_t> free_;            // released states, some perhaps still held by handles
};

}  // namespace tovak::engine::detail
