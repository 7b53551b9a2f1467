#pragma once
// StickyRecyclingScrollView: the recycling list with the player's own row pinned. Two extra row objects, a
// copy of the player's row pinned at the top and one at the bottom of the viewport, show while the
// player's row is scrolled (even partly) out above, respectively below, the viewport; never both.
// StickyRecyclingScrollItem: a row that tells the list which data index it shows for the player; the owning
// screen's reloader calls Bind on the row that shows the player and Unbind on every other row.
// Members are set by the layout before the object wakes; main thread only.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "game/shell/scrollviews/recycling_scroll_view.h"

namespace tovak::game {

class StickyRecyclingScrollView : public RecyclingScrollView {
 public:
  // The area the pin rule measures against; the scroll view's viewport when the layout left it empty.
  engine::Ref<engine::RectTransform> viewport;
  // Either may be absent; an absent one is never shown.
  engine::Ref<engine::RectTransform> pinnedTopRow;
  engine::Ref<engine::RectTransform> pinnedBottomRow;
  // Check the pins at the end of every frame instead of on scroll changes.
  bool usePolling = true;

  using RecyclingScrollView::Setup;
  // Lays the list out for itemCount entries with the player at userDataIndex and decides the first pin
  // from the rows that overlap the viewport. The offsets (how far the player's row may reach past the top
  // or bottom edge before it counts as out) default to the row template's height, the bottom one to the
  // top one. Main thread only.
  void Setup(int32_t userDataIndex, int32_t itemCount, bool ascendingIndexTopToBottom = true,
             std::optional<float> topOffset = std::nullopt, std::optional<float> bottomOffset = std::nullopt,
             bool isRestartScroll = true, float itemSize = -1);

  // Called by the rows as they bind and unbind the player's index.
  void NotifyItemBound(int32_t dataIndex, engine::RectTransform* itemRect);
  void NotifyItemUnbound(int32_t dataIndex, engine::RectTransform* itemRect);
  // The pin rule.
  void UpdatePinState();
  void UpdatePinState(bool top, bool bottom);
  // Showing one copy hides the other first.
  void SetTopVisible(bool visible);
  void SetBottomVisible(bool visible);
  void SetVisibleUserRow(engine::RectTransform* row);

  void OnScrollChange(engine::Vector2 position) override;

  bool TopVisible() const { return top_visible_; }
  bool BottomVisible() const { return bottom_visible_; }
  int32_t UserDataIndex() const { return user_data_index_; }

 protected:
  void OnEnable() override;

 private:
  engine::RectTransform* PinViewport() const;
  // One copy's switch; showing it hides the other copy first.
  void SetPinVisible(engine::RectTransform* pinned, bool& shown, bool visible);
  engine::Task<void> Poll(engine::CancellationToken token);

  float top_offset_ = 0;
  float bottom_offset_ = 0;
  int32_t user_data_index_ = -1;
  bool ascending_index_top_to_bottom_ = true;
  engine::Ref<engine::RectTransform> visible_user_row_;
  bool bottom_visible_ = false;
  bool top_visible_ = false;
  // The indices rows have reported bound, ascending.
  std::vector<int32_t> visible_indices_;
};

class StickyRecyclingScrollItem : public RecyclingScrollItem {
 public:
  void Reload(RecyclingScrollView* list, int32_t index) override;
  // Reports an unbind of the index held before (if any), then a bind of dataIndex to the list.
  void Bind(int32_t dataIndex);
  // Reports the unbind of the index held; nothing when none is held.
  void Unbind();
  int32_t BoundIndex() const { return bound_index_; }

 protected:
  // Takes the row's own rect; overrides call the base first.
  void Awake() override;
  void OnDisable() override;

 private:
  engine::Ref<StickyRecyclingScrollView> sticky_row_;
  engine::Ref<engine::RectTransform> rect_;
  int32_t bound_index_ = -1;
};

}  // namespace tovak::game
