/*
 * Measures both rects once, then rescales the target whenever its own size has moved.
 */
#include "game/shell/widgets/scaler_by_rect_change.h"

#include <algorithm>

namespace tovak::game {

void ScalerByRectChange::Apply() {
  if (!targetScaleRect) return;
  // Measuring is repeated on later calls for as long as the target has no positive size.
  if (!self_rect_ || initial_target_size_.x <= 0 || initial_target_size_.y <= 0) {
    self_rect_ = dynamic_cast<engine::RectTransform*>(transform());
    if (!self_rect_) return;
    initial_target_size_ = targetScaleRect->rect().size();
    last_size_ = self_rect_->rect().size();
    if (initial_target_size_.x <= 0 || initial_target_size_.y <= 0) return;
  }
  const engine::Vector2 size = self_rect_->rect().size();
  const engine::Vector2 change = size - last_size_;
  // Compares squared lengths, so changes under 1e-5 are ignored. The measuring call also ends
  // here, having just stored last_size_.
  if (change.x * change.x + change.y * change.y < 1e-10f) return;
  last_size_ = size;
  // For a target first measured at 200 by 100, an own size of 300 by 120 gives min(1.5, 1.2) =
  // 1.2.
  const float s = std::min(size.x / initial_target_size_.x, size.y / initial_target_size_.y);
  targetScaleRect->SetLocalScale({s, s, s});
}

}  // namespace tovak::game
