/*
 * Records the content's position when a drag begins and, when it ends, runs a sequence of pause,
 * move back and finish callback that clears the scrolling state.
 */
#include "game/shell/scrollviews/scroll_controller.h"

#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/rect_transform.h"

namespace tovak::game {

void ScrollController::OnBeginDrag(engine::PointerEventData& /*eventData*/) {
  // A drag during the spring-back must not record a new start, or the content would come to rest
  // at a displaced position.
  if (is_scrolling_) {
    reset_sequence_.Kill();
    return;
  }
  if (scrollRect && scrollRect->content) start_pos_ = scrollRect->content->anchoredPosition();
  is_scrolling_ = true;
}

void ScrollController::OnEndDrag(engine::PointerEventData& /*eventData*/) {
  ResetToStart(false);
  // Without a pause the view is off while it moves back; the sequence's callback enables it again.
  if (scrollRect) scrollRect->SetEnabled(interval > 0);
}

engine::Sequence ScrollController::ResetToStart(bool isImmediate) {
  reset_sequence_.Kill();
  reset_sequence_ = engine::tween::NewSequence();
  reset_sequence_.SetLink(gameObject());
  reset_sequence_.AppendInterval(isImmediate ? 0 : interval);
  if (scrollRect && scrollRect->content)
    reset_sequence_.Append(engine::tween::AnchoredPositionTo(scrollRect->content.get(), start_pos_, resetDuration)
                               .SetEase(engine::Ease::OutCubic));
  engine::Ref<ScrollController> self(this);
  reset_sequence_.AppendCallback([self] {
    if (!self) return;
    if (self->scrollRect) self->scrollRect->SetEnabled(true);
    self->is_scrolling_ = false;
  });
  return reset_sequence_;
}

}  // namespace tovak::game
