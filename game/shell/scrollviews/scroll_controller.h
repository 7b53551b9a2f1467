#pragma once
// ScrollController: lets the player drag a scroll view freely and springs its content back to where the
// drag began, after a pause of `interval` seconds. Put it on the scroll view's object (it takes the same
// drags). Members are set by the layout; main thread only.

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_data.h"
#include "engine/ui/scroll_rect.h"

namespace tovak::game {

class ScrollController : public engine::Behaviour, public engine::IBeginDragHandler, public engine::IEndDragHandler {
 public:
  engine::Ref<engine::ScrollRect> scrollRect;
  float resetDuration = 0.5f;
  float interval = 0;

  bool IsScrolling() const { return is_scrolling_; }
  void SetIsScrolling(bool value) { is_scrolling_ = value; }

  // Kills the running spring-back and starts a new one: the pause (none when isImmediate), the move back
  // to where the drag began, then the view is enabled again and scrolling ends. The caller may add its
  // own completion to the returned sequence.
  engine::Sequence ResetToStart(bool isImmediate = false);

  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

 private:
  engine::Vector2 start_pos_;
  engine::Sequence reset_sequence_;
  bool is_scrolling_ = false;
};

}  // namespace tovak::game
