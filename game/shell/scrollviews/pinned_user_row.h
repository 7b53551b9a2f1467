#pragma once
// StickyUserRow: the pinned copy of the player's row for a plain (non-recycling) scroll view. While the
// player's row lies below the viewport (its upper edge under the bottom edge raised by bottomOffset) the
// copy shows, fading in and out over fadeDuration seconds of unscaled time. Members are set by the layout
// before the object wakes; main thread only.

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace tovak::game {

class StickyUserRow : public engine::Behaviour {
 public:
  // Taken from this object, and the viewport and content from the scroll view, when left empty.
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::RectTransform> viewport;
  engine::Ref<engine::RectTransform> content;
  // The player's row inside the content, and its pinned copy.
  engine::Ref<engine::RectTransform> userRow;
  engine::Ref<engine::RectTransform> pinnedRow;
  float bottomOffset = 0;
  bool useFade = true;
  float fadeDuration = 0.12f;

  // The bottom rule: shows or hides the copy.
  void UpdatePinState();
  // Shows or hides the copy, fading when useFade; a show during a fade-out fades back in from the
  // present opacity. Main thread only.
  void SetPinnedVisible(bool visible);
  void SetUserRow(engine::RectTransform* row);
  // Moves the content so that y = the user row's lower edge in the content's space - extraOffset
  // (clamped to the scrollable range), then checks the pin.
  void ScrollToUserBottom(float extraOffset = 0);

  bool PinnedVisible() const { return pinned_visible_; }
  engine::CanvasGroup* PinnedGroup() const { return pinned_cg_.get(); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Task<void> Fade(float target, engine::CancellationToken token);

  engine::Ref<engine::CanvasGroup> pinned_cg_;
  bool pinned_visible_ = false;
  engine::Subscription scroll_changed_;
};

}  // namespace tovak::game
