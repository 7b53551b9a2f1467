/*
 * Decides which pinned copy of the player's row shows, if either. Rows report through Bind and
 * Unbind, and the list keeps the reported indices and the rect of the player's row. UpdatePinState
 * measures that rect against the viewport while it is active and otherwise compares indices. The
 * result ends in SetPinVisible, which does the switching. The check runs on those reports, on
 * enabling, and either at each frame's end or on scroll changes.
 */
#include "game/shell/scrollviews/sticky_list.h"

#include <algorithm>

#include "engine/async/awaitables.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform_utility.h"

namespace tovak::game {

engine::RectTransform* StickyRecyclingScrollView::PinViewport() const {
  if (engine::RectTransform* own = viewport.get()) return own;
  return ViewRect();
}

void StickyRecyclingScrollView::Setup(int32_t userDataIndex, int32_t itemCount, bool ascendingIndexTopToBottom,
                                      std::optional<float> topOffset, std::optional<float> bottomOffset,
                                      bool isRestartScroll, float itemSize) {
  // Stored before the base lays out the list, since a row that binds during that call is matched
  // against this index and measured with these offsets.
  user_data_index_ = userDataIndex;
  ascending_index_top_to_bottom_ = ascendingIndexTopToBottom;
  top_offset_ = topOffset ? *topOffset : MeasureTemplate().y;
  bottom_offset_ = bottomOffset ? *bottomOffset : top_offset_;
  RecyclingScrollView::Setup(itemCount, isRestartScroll, itemSize);
  if (itemCount <= 0) {
    UpdatePinState(false, false);
    return;
  }
  // The player's row may never have been bound: the first state comes from the rows in the viewport.
  // NOTE: with no row in the viewport (a viewport of no size) there is nothing to compare; the pins stay.
  const std::vector<int32_t> visible = GetVisibleIndices();
  if (visible.empty()) return;
  const int32_t lo = visible.front(), hi = visible.back();
  // With rows 0 to 7 in view and the player at 500, an ascending list pins at the bottom and a
  // descending one at the top.
  const bool top = ascending_index_top_to_bottom_ ? user_data_index_ < lo : user_data_index_ > hi;
  const bool bottom = ascending_index_top_to_bottom_ ? user_data_index_ > hi : user_data_index_ < lo;
  UpdatePinState(top, bottom);
}

void StickyRecyclingScrollView::NotifyItemBound(int32_t dataIndex, engine::RectTransform* itemRect) {
  // The insert position keeps the list sorted and free of duplicates, so front and back are the
  // lowest and highest reported index.
  const auto at = std::lower_bound(visible_indices_.begin(), visible_indices_.end(), dataIndex);
  if (at == visible_indices_.end() || *at != dataIndex) visible_indices_.insert(at, dataIndex);
  if (dataIndex != user_data_index_) return;
  visible_user_row_ = itemRect;
  UpdatePinState();
}

void StickyRecyclingScrollView::NotifyItemUnbound(int32_t dataIndex, engine::RectTransform* itemRect) {
  const auto at = std::lower_bound(visible_indices_.begin(), visible_indices_.end(), dataIndex);
  if (at != visible_indices_.end() && *at == dataIndex) visible_indices_.erase(at);
  // Another row may already have bound the player's index; a late unbind from the old row must not
  // clear the new one.
  if (dataIndex != user_data_index_ || visible_user_row_.get() != itemRect) return;
  visible_user_row_ = nullptr;
  UpdatePinState();
}

void StickyRecyclingScrollView::UpdatePinState() {
  bool top = false, bottom = false;
  engine::RectTransform* row = visible_user_row_.get();
  engine::RectTransform* view = PinViewport();
  if (row && view && row->gameObject()->activeInHierarchy()) {
    const engine::Bounds b = engine::RectTransformUtility::CalculateRelativeRectTransformBounds(*view, *row);
    const float height = view->rect().height, pivotY = view->pivot().y;
    // Edges in the viewport's own space, with the pivot at 0 and y upwards: height 800 and pivot
    // 0.5 give +400 and -400.
    const float topEdge = height * (1 - pivotY), bottomEdge = -height * pivotY;
    const float lower = b.center.y - b.extents.y, upper = b.center.y + b.extents.y;
    // With an offset of 100 the limit is 300. A 100-high row from 300 to 400 is still whole; from
    // 310 to 410 it has begun to leave, and the top copy shows.
    if (lower > topEdge - top_offset_) top = true;
    else if (upper < bottomEdge + bottom_offset_) bottom = true;
  } else {
    // Nothing to compare with, so the pins keep their last state, for example after the player's
    // row was rebound to another entry far away.
    if (visible_indices_.empty() || user_data_index_ < 0) return;
    const int32_t lo = visible_indices_.front(), hi = visible_indices_.back();
    if (ascending_index_top_to_bottom_) {
      top = user_data_index_ < lo;
      bottom = !top && user_data_index_ > hi;
    } else {
      top = user_data_index_ > hi;
      bottom = !top && user_data_index_ < lo;
    }
  }
  UpdatePinState(top, bottom);
}

void StickyRecyclingScrollView::UpdatePinState(bool top, bool bottom) {
  SetTopVisible(top);
  SetBottomVisible(bottom);
}

void StickyRecyclingScrollView::SetTopVisible(bool visible) { SetPinVisible(pinnedTopRow.get(), top_visible_, visible); }

void StickyRecyclingScrollView::SetBottomVisible(bool visible) {
  SetPinVisible(pinnedBottomRow.get(), bottom_visible_, visible);
}

void StickyRecyclingScrollView::SetPinVisible(engine::RectTransform* pinned, bool& shown, bool visible) {
  // Spares a SetActive on each poll. Both flags start false, so the copies must start inactive:
  // hiding one that was never shown does nothing. An absent copy's flag stays false.
  if (!pinned || visible == shown) return;
  shown = visible;
  if (visible) {
    // The flag's address tells which copy this is. The nested call only hides, so it goes no
    // deeper.
    if (&shown == &top_visible_) SetBottomVisible(false);
    else SetTopVisible(false);
  }
  pinned->gameObject()->SetActive(visible);
}

void StickyRecyclingScrollView::SetVisibleUserRow(engine::RectTransform* row) {
  visible_user_row_ = row;
  UpdatePinState();
}

void StickyRecyclingScrollView::OnScrollChange(engine::Vector2 position) {
  RecyclingScrollView::OnScrollChange(position);
  if (!usePolling) UpdatePinState();
}

void StickyRecyclingScrollView::OnEnable() {
  // Brings pending layout up to date first, because the check measures rects.
  engine::Canvas::ForceUpdateCanvases();
  UpdatePinState();
  // The engine stops the poll (and a running animated scroll) when the list is disabled.
  if (usePolling) StartRoutine([this](engine::CancellationToken token) { return Poll(token); });
}

engine::Task<void> StickyRecyclingScrollView::Poll(engine::CancellationToken token) {
  // The loop has no exit of its own; it ends when the routine is cancelled.
  while (true) {
    auto frameEnd = engine::EndOfFrame(token);
    co_await frameEnd;
    UpdatePinState();
  }
}

void StickyRecyclingScrollItem::Awake() { rect_ = dynamic_cast<engine::RectTransform*>(transform()); }

void StickyRecyclingScrollItem::Reload(RecyclingScrollView* list, int32_t index) {
  RecyclingScrollItem::Reload(list, index);
  // Null for any other kind of list; Bind and Unbind then still track the index but report
  // nothing.
  sticky_row_ = dynamic_cast<StickyRecyclingScrollView*>(list);
}

void StickyRecyclingScrollItem::Bind(int32_t dataIndex) {
  StickyRecyclingScrollView* list = sticky_row_.get();
  // The old index is released first, or it would stay in the list's visible indices. Binding the
  // same index again also goes through both reports.
  if (bound_index_ >= 0 && list) list->NotifyItemUnbound(bound_index_, rect_.get());
  bound_index_ = dataIndex;
  if (list) list->NotifyItemBound(dataIndex, rect_.get());
}

void StickyRecyclingScrollItem::Unbind() {
  // Makes a repeated Unbind harmless, such as OnDisable on a row already released.
  if (bound_index_ < 0) return;
  if (StickyRecyclingScrollView* list = sticky_row_.get()) list->NotifyItemUnbound(bound_index_, rect_.get());
  bound_index_ = -1;
}

void StickyRecyclingScrollItem::OnDisable() { Unbind(); }

}  // namespace tovak::game
