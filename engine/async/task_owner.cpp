#include "engine/async/task_owner.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine/async/small_blocks.h"

namespace tovak::engine {

TaskOwner& TaskOwner::operator=(TaskOwner&& other) noexcept {
  if (this != &other) {
    DropAll();
    core_ = std::move(other.core_);
  }
  return *this;
}

void TaskOwner::DropAll() noexcept {
  // A dropped frame's destructors may own new tasks here: they go to a fresh core, dropped in turn.
  while (std::shared_ptr<detail::OwnerCore> core = std::exchange(core_, nullptr)) {
    core->dropped = true;
    detail::OwnerCore::FrameList frames = std::move(core->frames);
    for (const auto& weak : frames)
      if (std::shared_ptr<detail::TaskStateBase> state = weak.lock()) detail::TaskStateBase::DropFrame(state);
  }
}

size_t TaskOwner::PendingCount() const {
  if (!core_) return 0;
  return static_cast<size_t>(std::count_if(core_->frames.begin(), core_->frames.end(), [](const auto& weak) {
    auto state = weak.lock();
    return state && state->HasLiveFrame();
  }));
}

TaskOwner& ProcessTasks() {
  static TaskOwner* const owner = new TaskOwner();  // never destroyed: see the header
  return *owner;
}

namespace detail {

void OwnerAccess::Adopt(TaskOwner& owner, const std::shared_ptr<TaskStateBase>& state) {
  if (state->IsDone() || !state->HasLiveFrame()) return;
  if (!owner.core_) owner.core_ = std::allocate_shared<OwnerCore>(SmallBlockAllocator<OwnerCore>());
  OwnerCore::FrameList& frames = owner.core_->frames;
  // Forget the ended ones now and then, so that a long-lived owner does not grow.
  if (frames.size() >= 16 && frames.size() == frames.capacity()) {
    std::erase_if(frames, [](const std::weak_ptr<TaskStateBase>& weak) {
      auto frame = weak.lock();
      return !frame || !frame->HasLiveFrame();
    });
  }
  frames.push_back(state);
  TaskStateBase::SetOwner(state, owner.core_);
}

}  // namespace detail
}  // namespace tovak::engine
