/*
 * Keeps a row of page markers and two side buttons in step with the pager on the same object. Page
 * changes arrive through the subscription taken in Awake and reach UpdatePreview, which rebuilds
 * the markers if their number differs, then repaints sprites and buttons. Clicks run the other
 * way: they only ask the pager to move, and the markers follow from the event it raises.
 */
#include "game/shell/scrollviews/scroll_paging_preview.h"

#include "engine/core/time.h"
#include "game/shell/scrollviews/scroll_paging.h"

namespace tovak::game {

namespace {
constexpr int32_t kInitialMarkers = 4;
constexpr int32_t kMaxMarkers = 10;
constexpr float kAutoAdvancePause = 4;
}  // namespace

void PreviewItem::SetSprite(engine::SpritePtr sprite) {
  if (image) image->SetOverrideSprite(std::move(sprite));
}

engine::Button* PreviewItem::GetButtonComponent() {
  engine::Button* button = gameObject()->GetComponent<engine::Button>();
  return button ? button : gameObject()->AddComponent<engine::Button>();
}

void ScrollPagingPreview::Awake() {
  // The pool has to exist before the first page event, because UpdateItems draws its markers from
  // it.
  if (previewItem)
    page_preview_pool_ = ObjectPool<PreviewItem>(previewItem, itemParent.get(), kInitialMarkers, kMaxMarkers, true);
  scroll_paging_ = gameObject()->GetComponent<ScrollPaging>();
  if (scroll_paging_)
    page_changed_ = scroll_paging_->OnPageChanged.Subscribe(
        engine::Delegate<void(int32_t, int32_t)>(this, &ScrollPagingPreview::UpdatePreview));
}

int32_t ScrollPagingPreview::CurrentPage() const { return scroll_paging_ ? scroll_paging_->CurrentPageIndex() : -1; }
int32_t ScrollPagingPreview::PageCount() const { return scroll_paging_ ? scroll_paging_->PageCount() : 0; }

void ScrollPagingPreview::UpdatePreview(int32_t currentPage, int32_t totalPage) {
  if (totalPage != static_cast<int32_t>(preview_items_.size())) UpdateItems(totalPage);
  SetPagingSprites(currentPage);
  SetSideBtnInteractability();
}

void ScrollPagingPreview::UpdateItems(int32_t totalPage) {
  preview_items_.clear();
  marker_clicks_.clear();
  page_preview_pool_.ResetPool();
  for (int32_t page = 0; page < totalPage; ++page) {
    PreviewItem* marker = page_preview_pool_.GetObject();
    if (!marker) continue;
    preview_items_.push_back(marker);
    if (!isPreviewClickable) continue;
    engine::Button* button = marker->GetButtonComponent();
    // Past kMaxMarkers pages the pool hands out a marker again, so clearing leaves it answering
    // only for the page it got last.
    button->onClick.Clear();
    // The listener holds its own Ref and page number instead of this, and does nothing once the
    // Ref is empty.
    engine::Ref<ScrollPaging> paging = scroll_paging_;
    marker_clicks_.push_back(button->onClick.Subscribe([paging, page] {
      if (paging) paging->ChangeCurrentPage(page, false);
    }));
  }
  SetSideBtnInteractability();
}

void ScrollPagingPreview::SetPagingSprites(int32_t currentPage) {
  for (size_t i = 0; i < preview_items_.size(); ++i)
    preview_items_[i]->SetSprite(static_cast<int32_t>(i) == currentPage ? selected : deselected);
}

void ScrollPagingPreview::SetSideBtnInteractability() {
  if (leftBtn) leftBtn->SetActive(CanGoLeft());
  if (rightBtn) rightBtn->SetActive(CanGoRight());
}

// With 3 pages and no wrapping, left is off at page 0 and right at page 2 (2 < 2 fails). Without a
// pager the fallbacks -1 and 0 make both tests fail.
bool ScrollPagingPreview::CanGoLeft() const { return canChangePageOnExtremities || CurrentPage() > 0; }
bool ScrollPagingPreview::CanGoRight() const { return canChangePageOnExtremities || CurrentPage() < PageCount() - 1; }

void ScrollPagingPreview::ChangePageButtonClick(int32_t direction) {
  // Stamped before the step is tried, so a click that cannot move also restarts the pause.
  last_change_time_ = engine::Time::time();
  ChangePage(direction);
}

void ScrollPagingPreview::ChangePage(int32_t direction) {
  if (!scroll_paging_) return;
  if (direction < 0 ? CanGoLeft() : CanGoRight()) scroll_paging_->Next(direction);
}

void ScrollPagingPreview::ChangePageAnim() {
  // The stamp starts at 0, so the advance is also held during the first 4 seconds of game time.
  if (engine::Time::time() - last_change_time_ < kAutoAdvancePause) return;
  ChangePage(+1);
}

}  // namespace tovak::game
