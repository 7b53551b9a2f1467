#pragma once
// ScrollPagingPreview: one marker per page of the ScrollPaging on its own object, the current one shown
// selected, plus optional side buttons that step the pages (wrapping at the ends only when
// canChangePageOnExtremities). Members are set by the layout; main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/subscription.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "game/foundation/collections/object_pool.h"

namespace tovak::game {

class ScrollPaging;

// One page marker.
class PreviewItem : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> image;

  void SetSprite(engine::SpritePtr sprite);
  // The button of the marker's object, added when there is none.
  engine::Button* GetButtonComponent();
};

class ScrollPagingPreview : public engine::Behaviour {
 public:
  bool isPreviewClickable = false;
  engine::Prefab<PreviewItem> previewItem;
  engine::Ref<engine::Transform> itemParent;
  engine::SpritePtr selected;
  engine::SpritePtr deselected;
  bool canChangePageOnExtremities = false;
  engine::Ref<engine::GameObject> leftBtn;
  engine::Ref<engine::GameObject> rightBtn;

  // Rebuilds the markers when the page count changed, then marks the current page.
  void UpdatePreview(int32_t currentPage, int32_t totalPage);
  void UpdateItems(int32_t totalPage);
  void SetPagingSprites(int32_t currentPage);
  void SetSideBtnInteractability();
  bool CanGoLeft() const;
  bool CanGoRight() const;
  // Bound to the side buttons: a player's step, which also holds off the automatic advance for a while.
  void ChangePageButtonClick(int32_t direction);
  void ChangePage(int32_t direction);
  // The automatic advance, called now and then by the screen: one page on unless the player stepped in
  // the last 4 seconds of game time.
  void ChangePageAnim();

  const std::vector<PreviewItem*>& PreviewItems() const { return preview_items_; }

 protected:
  void Awake() override;

 private:
  int32_t CurrentPage() const;
  int32_t PageCount() const;

  ObjectPool<PreviewItem> page_preview_pool_;
  engine::Ref<ScrollPaging> scroll_paging_;
  float last_change_time_ = 0;
  std::vector<PreviewItem*> preview_items_;
  engine::Subscription page_changed_;
  std::vector<engine::Subscription> marker_clicks_;
};

}  // namespace tovak::game
