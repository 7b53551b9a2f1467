#pragma once
// RecyclingScrollView: a list of any length shown with a small, fixed set of row objects. It drives the
// ScrollRect on its own object, lays rows out along one axis at a fixed pitch (a row's size plus
// `spacing`) and, as the content moves, re-binds the same rows to other data indices: a one-row step moves
// one row from one end of the window to the other, a larger jump rebinds the window once. The owning
// screen fills each row through its IRecyclingScrollReloader. Optional: skip objects standing before given
// data indices, an animated scroll to an index, the indices visible in the viewport, and the grid form
// (one row holding several cells, see recycling_scroll_grid_item.h).
//
// Index: RecyclingScrollAxis and the other layout enumerations; RecyclingScrollItem; IRecyclingScrollReloader;
// RecyclingScrollView.
//
// Every bound row is named "item_" + its data index; the name is how the list tells that a slot still
// holds the row meant for it. Rows are made once and are only activated, deactivated and rebound.
// Members are set by the layout before the object wakes; main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/subscription.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace tovak::game {

enum class RecyclingScrollAxis : int32_t { Vertical = 0, Horizontal = 1 };
enum class VerticalType : int32_t { TopToBottom = 0, BottomToTop = 1 };
enum class HorizontalType : int32_t { LeftToRight = 0, RightToLeft = 1 };
// Where a row stands across the axis: where it was made, or at overrideX / overrideY.
enum class RowLocationType : int32_t { AsCreated = 0, OverrideLocation = 1 };
// How the grid form fills its rows: full rows first, or the cells spread evenly over the rows.
enum class ItemOrderType : int32_t { FIRST_ROW_FIRST = 0, SPLIT_EVENLY = 1 };

class RecyclingScrollView;

// The row component the list binds; derived rows extend Reload.
class RecyclingScrollItem : public engine::Behaviour {
 public:
  static constexpr int32_t kNeverBound = INT32_MIN;

  // The list that bound the row last.
  engine::Ref<RecyclingScrollView> boundList;

  int32_t Index() const { return index_; }
  // Called by the list each time it binds the row to `index`; overrides call the base first.
  virtual void Reload(RecyclingScrollView* list, int32_t index);

 private:
  int32_t index_ = kNeverBound;
};

// What the owning screen implements to fill a row with the data of an index.
class IRecyclingScrollReloader {
 public:
  virtual ~IRecyclingScrollReloader() = default;
  virtual void Reload(int32_t index, RecyclingScrollItem* baseItem, RecyclingScrollView* list) = 0;
};

class RecyclingScrollView : public engine::Behaviour {
 public:
  // Every row is a copy of it, made under the content.
  engine::Prefab<engine::RectTransform> rowTemplate;
  // The ScrollRect of this object, taken when the component wakes when the layout left it empty.
  engine::Ref<engine::ScrollRect> scrollRect;
  // The parent of every row; the scroll view's content when the layout left it empty.
  engine::Ref<engine::RectTransform> content;
  // The object carrying the reloader (the owning screen); without it rows are placed but not filled.
  engine::Ref<engine::GameObject> reloaderObject;
  RecyclingScrollAxis type = RecyclingScrollAxis::Vertical;
  VerticalType verticalType = VerticalType::TopToBottom;
  HorizontalType horizontalType = HorizontalType::LeftToRight;
  RowLocationType locationType = RowLocationType::OverrideLocation;
  float overrideX = 0;
  float overrideY = 0;
  float extraContentLength = 0;
  float spacing = 5;
  // Stretch the rows across the content.
  bool isSameContentSize = false;
  int32_t itemGenerate = 10;
  int32_t totalNumberItem = 100;
  // The data indices before which a skip object stands, and each one's object, by position. An inactive
  // skip object is activated where it is (scene objects are not copied here).
  std::vector<int32_t> listSkipIndex;
  std::vector<engine::Ref<engine::GameObject>> listSkipObject;
  bool setupOnAwake = true;

  // Sets the data count and refreshes the rows in place, or rebuilds when the count or the pitch
  // (itemSize > 0: itemSize + spacing) changed. Main thread only.
  void Setup(int32_t numberItem, bool isRestartScroll = true, float itemSize = -1);
  // The grid form: numberItem counts cells; cells per row come from the content's width over
  // itemTemplate's (a cell of the cell template's size). The list then counts grid rows.
  void Setup(ItemOrderType orderType, int32_t numberItem, const engine::RectTransform* itemTemplate,
             bool isRestartScroll = true, float itemSize = -1, int32_t minRowCount = -1);
  // The full layout: measures the template when needed, sizes the content, makes and binds the rows.
  void Setup();

  // Jumps to `index` (ignored outside 0 .. count - 1) and recycles at once.
  void SetScroll(int32_t index);
  void RestartScroll() { SetScroll(0); }
  // Scrolls to `index` over `duration` seconds of game time (in-out cubic), stopping a running one first;
  // ignored for an empty list or an index outside 0 .. count - 1.
  void SetScrollAnimated(int32_t index, float duration = 0.5f);
  // The scroll view's normalized position that shows `index` (the other axis unchanged).
  engine::Vector2 GetNormalizedPositionForIndex(int32_t index) const;
  // The layout slot at the leading edge of the viewport, clamped to 0 .. count - 1.
  int32_t GetCurrentIndex() const;
  // Slot of a data index, counting the skip objects before it, and the data index of a slot (at least 0).
  int32_t GetLocaltionWithSkip(int32_t index) const;
  int32_t GetIndexRejectSkip(int32_t slot) const;
  // Where a row of that slot stands in the content: `init` keeps the cross-axis coordinate.
  engine::Vector3 GetLocationAppear(engine::Vector2 init, int32_t slot) const;

  // The recycling step; runs on every change of the scroll position.
  virtual void OnScrollChange(engine::Vector2 position);
  // Binds one row to one data index: activates, names and places it, then lets the row and the reloader
  // fill it.
  virtual void Reload(engine::RectTransform* row, int32_t index);
  // Rebinds the whole window from `index` when a slot in it holds the wrong row, or when forced; true
  // when it did.
  bool FixFastReload(int32_t index, bool forceRefresh = false);
  // Refills the visible window in place, for data that changed without a change of count.
  void InternalReload();

  // The data indices of the active rows that overlap the viewport with positive area, ascending.
  std::vector<int32_t> GetVisibleIndices() const;
  // The row bound in that slot, or nullptr (also at or beyond the count).
  engine::RectTransform* GetItem(int32_t index) const;
  float GetContentSize() const;
  bool ValidateIndex(int32_t index) const { return totalNumberItem > 0 && index >= 0 && index < totalNumberItem; }
  static float EaseInOutCubic(float t);

  // Cells per grid row (1 outside the grid form).
  int32_t ItemPerRow() const { return item_per_row_; }
  // The pitch: a row's size along the axis plus spacing.
  float ItemSize() const { return item_size_; }
  // Every row ever made, in creation order.
  const std::vector<engine::Ref<engine::RectTransform>>& ListItem() const { return list_item_; }
  // The data count (grid rows in the grid form).
  int32_t Count() const { return totalNumberItem; }
  bool IsInit() const { return is_init_; }
  bool IsScrollAnimating() const { return scroll_routine_ != 0; }

 protected:
  void Awake() override;
  void OnDisable() override;

  // The template's size, measured on the first row (made now when there is none).
  engine::Vector2 MeasureTemplate();
  engine::RectTransform* ViewRect() const;

 private:
  IRecyclingScrollReloader* Reloader();
  engine::RectTransform* MakeRow();
  void AlignAsRow(engine::RectTransform* rect) const;
  void PlaceSkipObjects();
  bool SlotHolds(int32_t slot) const;
  void MoveRow(int32_t from, int32_t to);
  void BindRow(int32_t rowNumber, int32_t slot);
  engine::Task<void> ScrollAnimated(engine::Vector2 target, float duration, engine::CancellationToken token);

  std::vector<engine::Ref<engine::RectTransform>> list_item_;
  // The row number bound to each data index (slot), or -1.
  std::vector<int32_t> array_current_;
  int32_t cache_old_ = -1;
  bool is_init_ = false;
  float item_size_ = 100;
  bool custom_size_ = false;
  int32_t item_per_row_ = 1;
  engine::RoutineHandle scroll_routine_ = 0;
  engine::Ref<engine::Component> reloader_component_;
  IRecyclingScrollReloader* reloader_ = nullptr;
  engine::Subscription scroll_changed_;
};

}  // namespace tovak::game
