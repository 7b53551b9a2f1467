/*
 * Turns drags, direct calls and content size changes into one selected page and moves the scroll
 * position to it. All of these go through ChangeCurrentPage, which clamps the index, stores the
 * normalized target and then either jumps or tweens there. A single tween handle is shared, and it
 * is killed before anything else moves the content.
 */
#include "game/shell/scrollviews/scroll_paging.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/rect_transform.h"

namespace tovak::game {

void ScrollPaging::Setup(const std::vector<engine::GameObject*>& appPreviews) {
  page_count_ = static_cast<int32_t>(appPreviews.size());
  OnPageChanged.Invoke(curr_page_index_, page_count_);
}

void ScrollPaging::ChangeCurrentPage(int32_t newPage, bool isQuick) {
  if (!isActiveAndEnabled()) {
    engine::Debug::LogError("ScrollPaging is not enabled !");
    return;
  }
  const int32_t count = PageCount();
  const int32_t page = count > 0 ? std::clamp(newPage, 0, count - 1) : 0;
  const int32_t oldPage = curr_page_index_;
  curr_page_index_ = page;
  // Pages are spread evenly over 0 to 1: with 5 pages, page 2 is at 0.25 * 2 = 0.5. A single page
  // is handled apart, as count - 1 would be a division by zero.
  target_normalized_pos_ = count == 1 ? 0.0f : (1.0f / static_cast<float>(count - 1)) * static_cast<float>(page);
  if (isQuick) {
    move_tween_.Kill();
    SetPositionOnAxis(target_normalized_pos_);
  } else if (count > 1) {
    Move();
  }
  // Fires as the move starts, not when it arrives, and stays silent when the same page is chosen
  // again.
  if (page != oldPage) OnPageChanged.Invoke(curr_page_index_, count);
}

void ScrollPaging::Next(int32_t direction) {
  int32_t page = curr_page_index_ + direction;
  if (page < 0)
    page = PageCount() - 1;
  else if (page >= PageCount())
    page = 0;
  ChangeCurrentPage(page, false);
}

void ScrollPaging::Move() {
  // NOTE: one move at a time: two tweens writing the same scroll position would fight.
  move_tween_.Kill();
  move_tween_ = PagesVertically()
                    ? engine::tween::VerticalNormalizedPositionTo(this, target_normalized_pos_, moveDuration)
                    : engine::tween::HorizontalNormalizedPositionTo(this, target_normalized_pos_, moveDuration);
}

void ScrollPaging::SetPositionOnAxis(float value) {
  if (PagesVertically())
    SetVerticalNormalizedPosition(value);
  else
    SetHorizontalNormalizedPosition(value);
}

void ScrollPaging::OnBeginDrag(engine::PointerEventData& eventData) {
  mouse_drag_pos_ = eventData.position;
  // A running snap would otherwise pull against the finger.
  move_tween_.Kill();
  ScrollRect::OnBeginDrag(eventData);
}

void ScrollPaging::OnEndDrag(engine::PointerEventData& eventData) {
  ScrollRect::OnEndDrag(eventData);
  if (eventData.button != engine::InputButton::Left) return;
  OnInternalEndDrag(eventData);
}

void ScrollPaging::OnInternalEndDrag(engine::PointerEventData& eventData) {
  const bool onY = PagesVertically();
  const float delta = onY ? eventData.position.y - mouse_drag_pos_.y : eventData.position.x - mouse_drag_pos_.x;
  const float screen = static_cast<float>(onY ? engine::Screen::height() : engine::Screen::width());
  int32_t step = 0;
  // On a screen 1000 wide, 250 is not enough but 260 is. A drag to the right or up goes to the
  // previous page.
  if (screen > 0 && std::fabs(delta) / screen > 0.25f) step = delta > 0 ? -1 : 1;
  // The glide after the release would pull against the snap.
  StopMovement();
  // A step of 0 snaps back to the current page. Unlike Next, a drag past either end is clamped and
  // does not wrap.
  ChangeCurrentPage(curr_page_index_ + step, false);
}

void ScrollPaging::LateUpdate() {
  ScrollRect::LateUpdate();
  CheckContentSize();
}

void ScrollPaging::CheckContentSize() {
  if (!content) return;
  const engine::Rect size = content->rect();
  if (engine::Mathf::Approximately(size.width, last_content_size_.width) &&
      engine::Mathf::Approximately(size.height, last_content_size_.height))
    return;
  // Passing the count relies on the clamp to choose the last page: with 3 pages left, 3 becomes 2.
  if (curr_page_index_ >= PageCount())
    ChangeCurrentPage(PageCount(), false);
  else if (curr_page_index_ == -1 && PageCount() > 0)
    ChangeCurrentPage(0, true);
  last_content_size_ = size;
}

void ScrollPaging::OnDisable() {
  ScrollRect::OnDisable();
  move_tween_.Kill();
  // With -1 stored, choosing any page later, even page 0, counts as a change and is announced.
  curr_page_index_ = -1;
}

void ScrollPaging::OnDestroy() {
  OnPageChanged.Clear();
  ScrollRect::OnDestroy();
}

}  // namespace tovak::game
