#pragma once
// ScrollPaging: a scroll view that snaps to whole pages after a drag. It pages along the vertical axis when
// the view scrolls vertically, else along the horizontal one; the owner places the pages in the content
// and hands them to Setup. It starts with no page (-1, also after every disable); the first size check
// that finds pages selects page 0 at once. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/tween/tween.h"
#include "engine/ui/scroll_rect.h"

namespace tovak::game {

class ScrollPaging : public engine::ScrollRect {
 public:
  // (currentPage, totalPage) after the page changed, and on Setup.
  engine::Event<int32_t, int32_t> OnPageChanged;
  float moveDuration = 0.5f;

  int32_t CurrentPageIndex() const { return curr_page_index_; }
  virtual int32_t PageCount() const { return page_count_; }
  bool Interactable() const { return true; }
  float TargetNormalizedPos() const { return target_normalized_pos_; }

  // Counts the pages the owner has already placed in the content and announces the unchanged index.
  void Setup(const std::vector<engine::GameObject*>& appPreviews);
  // Selects a page (clamped to the pages there are), animated unless isQuick; logs an error and does
  // nothing while the view is not active and enabled.
  void ChangeCurrentPage(int32_t newPage, bool isQuick = false);
  // The page `direction` away, wrapping at both ends, animated.
  void Next(int32_t direction);
  // Tweens the scroll position on the paging axis to the current page over moveDuration.
  void Move();

  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

 protected:
  // The snap after a drag: a drag over a quarter of the screen turns one page against its direction.
  virtual void OnInternalEndDrag(engine::PointerEventData& eventData);

  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool PagesVertically() const { return vertical; }
  void SetPositionOnAxis(float value);
  void CheckContentSize();

  int32_t curr_page_index_ = -1;
  int32_t page_count_ = 0;
  float target_normalized_pos_ = 0;
  engine::Rect last_content_size_;
  engine::Vector2 mouse_drag_pos_;
  engine::Tween move_tween_;
};

}  // namespace tovak::game
