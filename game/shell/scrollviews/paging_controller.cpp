#include "game/shell/scrollviews/paging_controller.h"

#include <algorithm>

namespace tovak::game {

void PagingController::Setup(int32_t count, TransitionType transitionType, int32_t currentIndex) {
  transition_type_ = transitionType;
  max_index_ = count;
  current_index_ = std::min(currentIndex, count - 1);
  Notify();
}

void PagingController::Next() {
  if (transition_type_ == TransitionType::Limited) {
    if (current_index_ >= max_index_ - 1) return;
    ++current_index_;
  } else {
    // NOTE: a looped pager with no pages has nowhere to go; it stays put rather than divide by zero.
    if (max_index_ <= 0) return;
    current_index_ = (current_index_ + 1) % max_index_;
  }
  Notify();
}

void PagingController::Previous() {
  if (transition_type_ == TransitionType::Limited) {
    if (current_index_ <= 0) return;
    --current_index_;
  } else {
    if (max_index_ <= 0) return;
    current_index_ = (current_index_ + max_index_ - 1) % max_index_;
  }
  Notify();
}

}  // namespace tovak::game
