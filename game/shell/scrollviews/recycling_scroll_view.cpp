/*
 * Keeps a window of row objects bound to consecutive data indices and rebinds them as the content
 * scrolls. Setup sizes the content, makes the rows and binds them from index 0; after that, scroll
 * events, jumps and the animation all end in OnScrollChange, which moves one row or lets
 * FixFastReload rebind the window. Binding goes through BindRow, which records the row in
 * array_current_ and calls Reload to name, place and fill it. array_current_ maps a data index to
 * a position in list_item_, so the two must change together, and cache_old_ holds the last leading
 * index so that movement within one row costs nothing.
 */
#include "game/shell/scrollviews/recycling_scroll_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/async/awaitables.h"
#include "engine/core/debug.h"
#include "engine/core/math.h"
#include "engine/core/time.h"

namespace tovak::game {
namespace {

// "item_" + index, built on the stack: names are compared on every scroll step.
struct RowName {
  // The longest int32_t text is 11 characters, so with the prefix at most 16 of the 24 bytes are
  // used. No terminator is relied on: length marks the end, and view() is valid only as long as
  // this object lives.
  explicit RowName(int32_t index) {
    constexpr std::string_view prefix = "item_";
    std::copy(prefix.begin(), prefix.end(), buffer);
    const auto result = std::to_chars(buffer + prefix.size(), buffer + sizeof buffer, index);
    length = static_cast<size_t>(result.ptr - buffer);
  }
  std::string_view view() const { return {buffer, length}; }

  char buffer[24] = {};
  size_t length = 0;
};

// The lowest and highest corner of a rect in world space.
void WorldMinMax(const engine::RectTransform& rect, engine::Vector2& lo, engine::Vector2& hi) {
  const auto corners = rect.GetWorldCorners();
  // Starting from a real corner and taking minima and maxima gives the enclosing box whatever the
  // corner order, also for a rotated or mirrored rect.
  lo = hi = {corners[0].x, corners[0].y};
  for (const engine::Vector3& c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
}

}  // namespace

// The stored index is what GetVisibleIndices and the in-place refresh read back, so an override
// that leaves out the base call would make both work with a stale index.
void RecyclingScrollItem::Reload(RecyclingScrollView* list, int32_t index) {
  boundList = list;
  index_ = index;
}

void RecyclingScrollView::Awake() {
  if (!scrollRect) scrollRect = GetComponent<engine::ScrollRect>();
  if (!content && scrollRect) content = scrollRect->content;
  if (engine::ScrollRect* scroll = scrollRect.get())
    scroll_changed_ = scroll->onValueChanged.Subscribe([this](engine::Vector2 position) { OnScrollChange(position); });
  if (setupOnAwake) Setup();
}

// IsScrollAnimating reads this handle, so a value left over from a stopped routine would report an
// animation that no longer runs.
void RecyclingScrollView::OnDisable() {
  // The engine stops a disabled behaviour's routines, the animated scroll among them.
  scroll_routine_ = 0;
}

engine::RectTransform* RecyclingScrollView::ViewRect() const {
  engine::ScrollRect* scroll = scrollRect.get();
  return scroll ? scroll->viewRect() : nullptr;
}

// Returns the first component on the owner that implements the interface. The raw pointer is used
// only while the tracked component is still alive and on the same owner; otherwise the components
// are searched again, so reloaderObject may be changed at run time.
IRecyclingScrollReloader* RecyclingScrollView::Reloader() {
  engine::GameObject* owner = reloaderObject.get();
  if (!owner) return nullptr;
  if (engine::Component* cached = reloader_component_.get(); cached && cached->gameObject() == owner) return reloader_;
  reloader_ = nullptr;
  reloader_component_ = nullptr;
  for (size_t i = 0; i < owner->componentCount(); ++i) {
    engine::Component* component = owner->GetComponentAt(i);
    if (auto* reloader = dynamic_cast<IRecyclingScrollReloader*>(component)) {
      reloader_component_ = component;
      reloader_ = reloader;
      break;
    }
  }
  return reloader_;
}

// Appends the new row to list_item_, so a caller that is filling a gap must move the entry to its
// place itself.
engine::RectTransform* RecyclingScrollView::MakeRow() {
  engine::RectTransform* parent = content.get();
  if (!parent) return nullptr;
  engine::RectTransform* row = engine::Instantiate(rowTemplate, parent->gameObject());
  if (row) list_item_.emplace_back(row);
  return row;
}

engine::Vector2 RecyclingScrollView::MeasureTemplate() {
  engine::RectTransform* first = list_item_.empty() ? nullptr : list_item_.front().get();
  if (!first) {
    // Dropping dead entries renumbers the rows that follow. That is acceptable here because Setup
    // refills array_current_ after measuring.
    std::erase_if(list_item_, [](const engine::Ref<engine::RectTransform>& row) { return !row; });
    first = list_item_.empty() ? MakeRow() : list_item_.front().get();
  }
  return first ? first->rect().size() : engine::Vector2::zero();
}

// Puts the pivot on the edge where the list starts, so that a position of pitch x slot marks the
// row's leading edge. The reversed directions also move the anchors to the far edge, while the
// default ones keep the anchors the row came with. The cross-axis pivot and anchors are left
// alone.
void RecyclingScrollView::AlignAsRow(engine::RectTransform* rect) const {
  if (type == RecyclingScrollAxis::Horizontal) {
    if (horizontalType == HorizontalType::LeftToRight) {
      rect->SetPivot({0, rect->pivot().y});
    } else {
      rect->SetAnchorMin({1, rect->anchorMin().y});
      rect->SetAnchorMax({1, rect->anchorMax().y});
      rect->SetPivot({1, rect->pivot().y});
    }
    if (isSameContentSize && content)
      rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, content->rect().height);
  } else {
    if (verticalType == VerticalType::TopToBottom) {
      rect->SetPivot({rect->pivot().x, 1});
    } else {
      rect->SetAnchorMin({rect->anchorMin().x, 0});
      rect->SetAnchorMax({rect->anchorMax().x, 0});
      rect->SetPivot({rect->pivot().x, 0});
    }
    if (isSameContentSize && content)
      rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, content->rect().width);
  }
}

void RecyclingScrollView::Setup() {
  if (!rowTemplate) {
    engine::Debug::LogWarning("No template/Sceneobject Item linking");
    return;
  }
  engine::RectTransform* contentRect = content.get();
  if (!contentRect) return;
  const bool horizontal = type == RecyclingScrollAxis::Horizontal;

  // A content rect that changed since the last layout means the rows must be measured, parented
  // and aligned again, not just rebound.
  if (contentRect->hasChanged()) is_init_ = false;
  if (!is_init_) {
    const engine::Vector2 size = MeasureTemplate();
    // A pitch passed in by the caller wins over the measured one, but the measuring still runs and
    // leaves at least one row made.
    if (!custom_size_) item_size_ = (horizontal ? size.x : size.y) + spacing;
    contentRect->SetHasChanged(false);
  }

  const int32_t count = std::max(0, totalNumberItem);
  // Skip objects take a full slot each: 100 indices and 2 skips at a pitch of 105 give 102 x 105 =
  // 10710, plus the extra length.
  const float length = extraContentLength +
                       std::trunc(item_size_ * static_cast<float>(count + static_cast<int32_t>(listSkipIndex.size())));
  contentRect->SetSizeWithCurrentAnchors(
      horizontal ? engine::RectTransform::Axis::Horizontal : engine::RectTransform::Axis::Vertical, length);

  // NOTE: a pitch of 0 (a template of no size and no spacing) would divide by zero; it keeps the rows made.
  const engine::RectTransform* view = ViewRect();
  const float viewLength = view ? (horizontal ? view->rect().width : view->rect().height) : 0;
  // Starts from the rows already made, so the window does not shrink when the viewport or the
  // count does. A view of 800 at a pitch of 105 needs ceil(7.6) = 8 rows; the 2 more cover a
  // partly scrolled row and the one being recycled. The cap of 1e6 keeps the float within int32_t
  // range for a tiny pitch.
  int32_t wanted = static_cast<int32_t>(list_item_.size());
  if (item_size_ > 0) {
    const float rowsInView = std::min(std::ceil(viewLength / item_size_), 1e6f);
    wanted = std::max(wanted, static_cast<int32_t>(rowsInView) + 2);
  }
  itemGenerate = wanted;

  // Old bindings are dropped as a whole, because the count, and with it the array's size, may
  // differ.
  array_current_.assign(static_cast<size_t>(count), -1);
  for (int32_t r = 0; r < itemGenerate; ++r) {
    engine::RectTransform* row = r < static_cast<int32_t>(list_item_.size()) ? list_item_[r].get() : nullptr;
    const bool made = row == nullptr;
    if (made) {
      const bool replacing = r < static_cast<int32_t>(list_item_.size());  // a row destroyed by someone else
      row = MakeRow();
      if (!row) break;  // the prefab logged why
      // MakeRow put the replacement at the end; moving it into the dead entry keeps the numbers of
      // the other rows and the length of the list.
      if (replacing) {
        list_item_[static_cast<size_t>(r)] = row;
        list_item_.pop_back();
      }
    }
    // Rows that are already set up skip this part, so a rebuild with unchanged content only
    // rebinds them.
    if (!is_init_ || made) {
      row->gameObject()->SetName(std::string(RowName(r).view()));
      row->gameObject()->SetParent(contentRect->gameObject(), false);
      row->SetLocalScale(engine::Vector3::one());
      AlignAsRow(row);
    }
    // Row r takes index r at first. With 3 indices and 10 rows, rows 3 to 9 are made but stay
    // inactive.
    if (r < count) BindRow(r, r);
    else row->gameObject()->SetActive(false);
  }
  // If a row could not be made, the window shrinks to the rows that exist, since the recycling
  // step uses itemGenerate as its reach.
  itemGenerate = std::min(itemGenerate, static_cast<int32_t>(list_item_.size()));
  is_init_ = true;
  PlaceSkipObjects();
}

// Gives each skip object the slot just before its data index; k adds the slots taken by those
// placed earlier. For skips at 2 and 5 the objects get slots 2 and 6, and GetLocaltionWithSkip
// sends index 2 to slot 3 and index 5 to slot 7. This relies on listSkipIndex being in ascending
// order. An index beyond the count is placed after the last row.
void RecyclingScrollView::PlaceSkipObjects() {
  engine::RectTransform* contentRect = content.get();
  const int32_t count = std::max(0, totalNumberItem);
  int32_t k = 0;
  for (size_t p = 0; p < listSkipIndex.size(); ++p) {
    engine::GameObject* skip = p < listSkipObject.size() ? listSkipObject[p].get() : nullptr;
    auto* rect = skip ? dynamic_cast<engine::RectTransform*>(skip->transform()) : nullptr;
    if (!rect) continue;
    // Reparenting with the world placement kept can alter the local scale, so the value is saved
    // here and restored afterwards.
    const engine::Vector3 scale = rect->localScale();
    if (!skip->activeInHierarchy()) skip->SetActive(true);
    skip->SetParent(contentRect->gameObject(), true);
    rect->SetLocalScale(scale);
    AlignAsRow(rect);
    engine::Vector2 init{overrideX, overrideY};
    if (locationType != RowLocationType::OverrideLocation) {
      // The first row supplies the cross-axis coordinate, which is why this runs after the rows
      // have been placed.
      const engine::RectTransform* first = list_item_.empty() ? nullptr : list_item_.front().get();
      init = first ? engine::Vector2{first->localPosition().x, first->localPosition().y} : engine::Vector2::zero();
    }
    rect->SetLocalPosition(GetLocationAppear(init, std::min(listSkipIndex[p], count) + k));
    ++k;
  }
}

// The slot is recorded before the row is filled, so a reloader that calls GetItem for this index
// already gets this row.
void RecyclingScrollView::BindRow(int32_t rowNumber, int32_t slot) {
  array_current_[static_cast<size_t>(slot)] = rowNumber;
  Reload(list_item_[static_cast<size_t>(rowNumber)].get(), slot);
}

void RecyclingScrollView::Reload(engine::RectTransform* row, int32_t index) {
  if (!row) return;
  engine::GameObject* object = row->gameObject();
  if (!object->activeSelf()) object->SetActive(true);
  const RowName name(index);
  // The name is compared first so that an in-place refresh does not build a string for each row.
  // SlotHolds depends on this name being exact.
  if (object->name() != name.view()) object->SetName(std::string(name.view()));
  engine::Vector2 init{overrideX, overrideY};
  if (locationType != RowLocationType::OverrideLocation) init = {row->localPosition().x, row->localPosition().y};
  row->SetLocalPosition(GetLocationAppear(init, GetLocaltionWithSkip(index)));
  // A row without the item component is still activated, named and placed, but nothing fills it.
  // The item is told first, so the reloader sees the new Index().
  if (auto* item = object->GetComponent<RecyclingScrollItem>()) {
    item->Reload(this, index);
    if (IRecyclingScrollReloader* reloader = Reloader()) reloader->Reload(index, item, this);
  }
}

// Content extends downwards or leftwards as negative coordinates: slot 3 at a pitch of 105 is y =
// -315 for TopToBottom and y = 315 for BottomToTop.
engine::Vector3 RecyclingScrollView::GetLocationAppear(engine::Vector2 init, int32_t slot) const {
  const float offset = item_size_ * static_cast<float>(slot);
  if (type == RecyclingScrollAxis::Vertical)
    return {init.x, verticalType == VerticalType::TopToBottom ? -offset : offset, 0};
  return {horizontalType == HorizontalType::LeftToRight ? offset : -offset, init.y, 0};
}

int32_t RecyclingScrollView::GetLocaltionWithSkip(int32_t index) const {
  int32_t slot = index;
  for (int32_t skip : listSkipIndex)
    if (index >= skip) ++slot;
  return slot;
}

// With one skip at 2, slot 3 gives index 2, and slot 2, the skip object's own, gives index 1. A
// skip at 0 would turn slot 0 into -1, hence the floor.
int32_t RecyclingScrollView::GetIndexRejectSkip(int32_t slot) const {
  int32_t index = slot;
  for (int32_t skip : listSkipIndex)
    if (slot >= skip) --index;
  return std::max(0, index);
}

int32_t RecyclingScrollView::GetCurrentIndex() const {
  const engine::RectTransform* contentRect = content.get();
  if (!contentRect || item_size_ <= 0) return 0;
  // The sign is chosen so that scrolling forward counts up in each direction. With a pitch of 100,
  // an offset of 250 gives 2, and a pull beyond the start is negative and clamps to 0. Clamping
  // happens before the cast, so a huge offset cannot overflow the integer.
  const engine::Vector2 position = contentRect->anchoredPosition();
  float along = 0;
  if (type == RecyclingScrollAxis::Vertical) along = verticalType == VerticalType::TopToBottom ? position.y : -position.y;
  else along = horizontalType == HorizontalType::LeftToRight ? -position.x : position.x;
  const float last = static_cast<float>(std::max(0, totalNumberItem - 1));
  const float index = std::clamp(std::trunc(along / item_size_), 0.0f, last);
  return static_cast<int32_t>(index);
}

// A recorded number alone is not enough: the row may have been destroyed or renamed since. The
// slot must lie within array_current_.
bool RecyclingScrollView::SlotHolds(int32_t slot) const {
  const int32_t rowNumber = array_current_[static_cast<size_t>(slot)];
  if (rowNumber < 0) return false;
  const engine::RectTransform* row = list_item_[static_cast<size_t>(rowNumber)].get();
  return row && row->gameObject()->name() == RowName(slot).view();
}

// The source slot must hold a row, because its number is used as an index into list_item_;
// OnScrollChange checks that before each call.
void RecyclingScrollView::MoveRow(int32_t from, int32_t to) {
  const int32_t rowNumber = array_current_[static_cast<size_t>(from)];
  array_current_[static_cast<size_t>(from)] = -1;
  BindRow(rowNumber, to);
}

// With 10 rows on 0 to 9, reaching index 1 moves the row of 0 to 10, and going back to 0 moves it
// from 10 to 0 again. A jump from 0 to 5 finds slot 10 empty, so FixFastReload rebinds 5 to 14 and
// nothing more is done here.
void RecyclingScrollView::OnScrollChange(engine::Vector2 /*position*/) {
  if (array_current_.empty()) return;
  const int32_t count = static_cast<int32_t>(array_current_.size());
  const int32_t a = std::min(GetIndexRejectSkip(GetCurrentIndex()), count - 1);
  // Scroll events within the same row stop here. Code that needs the step to run regardless sets
  // cache_old_ to -1 first.
  if (a == cache_old_) return;
  cache_old_ = a;
  if (FixFastReload(a, false)) return;
  if (array_current_[static_cast<size_t>(a)] < 0) {
    // One step back: the row past the window's far end comes to its front.
    const int32_t t = a + itemGenerate;
    if (t > count - 1 || array_current_[static_cast<size_t>(t)] < 0) return;
    MoveRow(t, a);
    return;
  }
  // One step on: the row that left the front goes past the far end.
  if (a == 0 || array_current_[static_cast<size_t>(a - 1)] < 0) return;
  // Near the end of the list t passes the last index, and the row simply stays where it is.
  const int32_t t = a - 1 + itemGenerate;
  if (t > count - 1 || array_current_[static_cast<size_t>(t)] >= 0) return;
  MoveRow(a - 1, t);
}

bool RecyclingScrollView::FixFastReload(int32_t index, bool forceRefresh) {
  const int32_t count = static_cast<int32_t>(array_current_.size());
  index = std::max(0, index);
  bool broken = false;
  // Only the slots shared by windows starting at index - 1, index and index + 1 are checked. A
  // window one step off therefore counts as intact and is left to the cheaper single-row move;
  // anything further off is missing at least one of these slots.
  for (int32_t s = index + 1; s <= index + itemGenerate - 2 && s < count; ++s) {
    if (!SlotHolds(s)) {
      broken = true;
      break;
    }
  }
  if (!forceRefresh && !broken) return false;
  std::fill(array_current_.begin(), array_current_.end(), -1);
  // The window starts at the index, but never so late that it runs past the last one (nor before 0 when
  // every index fits in it).
  const int32_t start = std::clamp(index, 0, std::max(0, count - itemGenerate));
  // Counts live rows only, so a destroyed row leaves no gap in the window. With 20 indices and 10
  // rows, index 15 gives a start of 10 and the rows cover 10 to 19.
  int32_t placed = 0;
  for (size_t r = 0; r < list_item_.size(); ++r) {
    const int32_t slot = start + placed;
    if (placed >= itemGenerate || slot >= count) break;
    if (!list_item_[r]) continue;
    BindRow(static_cast<int32_t>(r), slot);
    ++placed;
  }
  return true;
}

void RecyclingScrollView::InternalReload() { FixFastReload(GetIndexRejectSkip(GetCurrentIndex()), true); }

void RecyclingScrollView::Setup(int32_t numberItem, bool isRestartScroll, float itemSize) {
  const float oldPitch = item_size_;
  custom_size_ = itemSize > 0;
  if (custom_size_) item_size_ = itemSize + spacing;
  totalNumberItem = std::max(0, numberItem);
  // An empty list is rebuilt each time, since it has no bindings to refresh. The tolerance of 0.1
  // keeps rounding in the pitch from forcing a full layout.
  const bool rebuild = array_current_.empty() || static_cast<size_t>(numberItem) != array_current_.size() ||
                       std::fabs(item_size_ - oldPitch) > 0.1f;
  if (rebuild) Setup();
  // The scroll comes after the rebuild, because the normalized position refers to the content
  // length that Setup has just set.
  if (isRestartScroll) SetScroll(0);
  if (rebuild) {
    // NOTE: Setup binds the rows from the first index; a list that keeps its scroll shows the rows of
    // where it stands, or its window would be empty.
    if (!isRestartScroll) {
      cache_old_ = -1;
      InternalReload();
    }
    return;
  }
  // Same count and pitch: the window is first brought in line with the scroll position, then every
  // active row is filled again with its own index so that changed data shows. ValidateIndex leaves
  // out rows that still carry kNeverBound.
  cache_old_ = -1;
  OnScrollChange(scrollRect ? scrollRect->normalizedPosition() : engine::Vector2::zero());
  for (const auto& entry : list_item_) {
    engine::RectTransform* row = entry.get();
    if (!row || !row->gameObject()->activeSelf()) continue;
    const auto* item = row->gameObject()->GetComponent<RecyclingScrollItem>();
    if (item && ValidateIndex(item->Index())) Reload(row, item->Index());
  }
}

void RecyclingScrollView::Setup(ItemOrderType orderType, int32_t numberItem, const engine::RectTransform* itemTemplate,
                                bool isRestartScroll, float itemSize, int32_t minRowCount) {
  // NOTE: a cell of no width (or no cell) fits one per row rather than dividing by zero.
  const float cellWidth = itemTemplate ? itemTemplate->rect().width : 0;
  const float contentWidth = content ? content->rect().width : 0;
  int32_t perRow = 1;
  if (cellWidth > 0 && std::isfinite(cellWidth))
    perRow = static_cast<int32_t>(std::clamp(std::floor(contentWidth / cellWidth), 1.0f, 1e6f));
  const int32_t cells = std::max(0, numberItem);
  // Rounds up: a content width of 500 and cells of 120 fit 4 per row, so 10 cells need 3 rows.
  // With a minRowCount of 5, SPLIT_EVENLY lowers the cells per row to ceil(10 / 5) = 2, while
  // FIRST_ROW_FIRST keeps 4 and leaves the last rows without cells.
  const int32_t rows = std::max(minRowCount, (cells + perRow - 1) / perRow);
  if (orderType == ItemOrderType::SPLIT_EVENLY && rows > 0) perRow = std::max(1, (cells + rows - 1) / rows);
  // Set before the rows are bound, because a row may ask for ItemPerRow() while it is being
  // filled.
  item_per_row_ = perRow;
  Setup(rows, isRestartScroll, itemSize);
}

engine::Vector2 RecyclingScrollView::GetNormalizedPositionForIndex(int32_t index) const {
  const int32_t count = totalNumberItem;
  // Spreads the indices evenly over the scroll range, the first at one end and the last at the
  // other, so a row in between need not stand flush with the leading edge. For 101 indices, index
  // 25 gives 0.25, which is 0.75 in a TopToBottom list because 1 is the top. The count check
  // avoids dividing by zero for a single index.
  const float t = count <= 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(count - 1);
  engine::Vector2 position = scrollRect ? scrollRect->normalizedPosition() : engine::Vector2::zero();
  if (type == RecyclingScrollAxis::Vertical) position.y = verticalType == VerticalType::TopToBottom ? 1 - t : t;
  else position.x = horizontalType == HorizontalType::LeftToRight ? t : 1 - t;
  return position;
}

void RecyclingScrollView::SetScroll(int32_t index) {
  engine::ScrollRect* scroll = scrollRect.get();
  if (!scroll || !ValidateIndex(index)) return;
  const engine::Vector2 target = GetNormalizedPositionForIndex(index);
  // Only the list's own axis is set: the other one stays where the layout put it.
  if (type == RecyclingScrollAxis::Vertical) scroll->SetVerticalNormalizedPosition(target.y);
  else scroll->SetHorizontalNormalizedPosition(target.x);
  // Recycles without waiting for the scroll view's event; if that event has already run the step,
  // cache_old_ ends this call early.
  OnScrollChange(scroll->normalizedPosition());
}

void RecyclingScrollView::SetScrollAnimated(int32_t index, float duration) {
  if (totalNumberItem == 0 || !ValidateIndex(index) || !scrollRect) return;
  // The running animation is stopped before the jump as well, or it would go on moving the content
  // away from the new index.
  if (scroll_routine_ != 0) {
    StopRoutine(scroll_routine_);
    scroll_routine_ = 0;
  }
  const engine::Vector2 target = GetNormalizedPositionForIndex(index);
  if (duration <= 0) {
    SetScroll(index);
    return;
  }
  scroll_routine_ = StartRoutine(
      [this, target, duration](engine::CancellationToken token) { return ScrollAnimated(target, duration, token); });
}

engine::Task<void> RecyclingScrollView::ScrollAnimated(engine::Vector2 target, float duration,
                                                       engine::CancellationToken token) {
  const bool vertical = type == RecyclingScrollAxis::Vertical;
  // Looks the scroll view up again on every step, because it may be destroyed between frames;
  // false then ends the animation.
  auto moveTo = [this, vertical](float value) {
    engine::ScrollRect* scroll = scrollRect.get();
    if (!scroll) return false;
    if (vertical) scroll->SetVerticalNormalizedPosition(value);
    else scroll->SetHorizontalNormalizedPosition(value);
    OnScrollChange(scroll->normalizedPosition());
    return true;
  };
  const float start = vertical ? scrollRect->verticalNormalizedPosition() : scrollRect->horizontalNormalizedPosition();
  const float end = vertical ? target.y : target.x;
  float elapsed = 0;
  while (elapsed < duration) {
    // Time is added before the move, so the first frame already advances. While the game time
    // stands still, elapsed does not grow and the routine keeps waiting.
    elapsed += engine::Time::deltaTime();
    const float t = engine::Mathf::Clamp01(elapsed / duration);
    if (!moveTo(engine::Mathf::Clamp01(start + (end - start) * EaseInOutCubic(t)))) break;
    auto frame = engine::NextFrame(token);
    co_await frame;
  }
  // Sets the exact end value, free of the rounding in the interpolation. Clearing the handle
  // afterwards marks the animation as finished.
  moveTo(end);
  scroll_routine_ = 0;
}

// Both halves meet at 0.5: t = 0.25 gives 0.0625 and t = 0.75 gives 0.9375.
float RecyclingScrollView::EaseInOutCubic(float t) {
  if (t < 0.5f) return 4 * t * t * t;
  const float u = 2 - 2 * t;
  return 1 - u * u * u / 2;
}

std::vector<int32_t> RecyclingScrollView::GetVisibleIndices() const {
  std::vector<int32_t> indices;
  const engine::RectTransform* view = ViewRect();
  if (!view) return indices;
  engine::Vector2 viewLo, viewHi;
  WorldMinMax(*view, viewLo, viewHi);
  for (const auto& entry : list_item_) {
    const engine::RectTransform* row = entry.get();
    if (!row || !row->gameObject()->activeInHierarchy()) continue;
    engine::Vector2 lo, hi;
    WorldMinMax(*row, lo, hi);
    const float overlapX = std::min(hi.x, viewHi.x) - std::max(lo.x, viewLo.x);
    const float overlapY = std::min(hi.y, viewHi.y) - std::max(lo.y, viewLo.y);
    // Rows that merely touch the viewport's edge have zero overlap and are left out, as are the
    // spare rows beyond it.
    if (overlapX <= 0 || overlapY <= 0) continue;
    if (const auto* item = row->gameObject()->GetComponent<RecyclingScrollItem>()) indices.push_back(item->Index());
  }
  // Recycling leaves the rows in creation order, which no longer follows their indices, so the
  // result has to be sorted.
  std::sort(indices.begin(), indices.end());
  return indices;
}

// An index inside the list but outside the current window has no row and gives nullptr too, so
// callers must check the result.
engine::RectTransform* RecyclingScrollView::GetItem(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(array_current_.size())) return nullptr;
  const int32_t rowNumber = array_current_[static_cast<size_t>(index)];
  return rowNumber < 0 ? nullptr : list_item_[static_cast<size_t>(rowNumber)].get();
}

float RecyclingScrollView::GetContentSize() const { return content ? content->rect().height : 0; }

}  // namespace tovak::game
