#pragma once
// The hit-history strip some games show above their board: one item per step of a round (a number of safe
// picks with its multiplier, a guess), in a horizontal scroll list. As the round advances the item of the
// step reached is marked achieved, the one reached before it skipped (passed), and the list scrolls it into
// view; a new round resets the items and scrolls back to the start.
//
// BaseGameHistoryController is the generic strip: each game derives its controller, whose CreateItems runs
// the base (which empties the strip) and then takes items from the pool, sets them up and registers them
// under their step index; BaseGameHistoryItem is the base of the game's item, which decides how each state
// looks. Items are pooled and never destroyed while the strip lives. Main thread only.

#include <cstdint>
#include <map>
#include <optional>

#include "engine/core/debug.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/foundation/collections/object_pool.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/foundation/text/format.h"
#include "game/shell/animations/rect_transform_utils.h"

namespace tovak::game {

template <class TSetupArgs, class TAchievementArgs>
class BaseGameHistoryItem : public TovakBehaviour {
 public:
  // The item's own rect, looked up on first use and kept; nullptr when it has none.
  engine::RectTransform* MyRect() {
    if (!my_rect_) my_rect_ = gameObject()->template GetComponent<engine::RectTransform>();
    return my_rect_.get();
  }

  virtual void Setup(const TSetupArgs& args) = 0;
  virtual void MarkAchieved(const TAchievementArgs& args) = 0;
  virtual void MarkSkipped() = 0;
  virtual void ResetItem() = 0;

 private:
  engine::Ref<engine::RectTransform> my_rect_;
};

template <class TArgs, class TItem, class TItemArgs, class TItemAchievementArgs>
class BaseGameHistoryController : public TovakBehaviour {
  static_assert(std::is_base_of_v<BaseGameHistoryItem<TItemArgs, TItemAchievementArgs>, TItem>,
                "the strip's items derive from BaseGameHistoryItem<TItemArgs, TItemAchievementArgs>");

 public:
  static constexpr int32_t kInitialPoolSize = 2;
  static constexpr int32_t kMaxPoolSize = 225;
  static constexpr float kScrollOffset = 565;
  static constexpr float kScrollSeconds = 0.5f;

  // ---- layout data
  engine::Prefab<TItem> hitItem;
  engine::Ref<engine::RectTransform> hitItemContainer;  // the scroll list's content
  engine::Ref<engine::ScrollRect> hitItemScrollRect;    // horizontal

  // The item reached last in this round; nullptr when none.
  TItem* LastAchievedItem() const { return last_achieved_item_.get(); }
  // The item of a step this round; nullptr when there is none.
  TItem* ItemAt(int32_t hitCount) const {
    auto found = spawned_items_.find(hitCount);
    return found == spawned_items_.end() ? nullptr : found->second.get();
  }

  // A new set of items: the base makes the pool on first use (2 items at once, at most 225, the oldest
  // reused when full), returns every item to it and forgets the round's items; a game's override then
  // takes, sets up and registers its items.
  virtual void CreateItems(const TArgs& /*args*/) {
    if (!pool_) pool_.emplace(hitItem, hitItemContainer.get(), kInitialPoolSize, kMaxPoolSize, true);
    pool_->ResetPool();
    spawned_items_.clear();
    last_achieved_item_ = nullptr;
  }

  // Step `hitCount` was reached: its item achieved, the one before it skipped, and scrolled into view. A
  // step without an item is logged and changes nothing.
  virtual void TryNext(int32_t hitCount, const TItemAchievementArgs& args) {
    TItem* item = ItemAt(hitCount);
    if (!item) {
      engine::Debug::LogError(Format("No item found for {0} hit", {hitCount}));
      return;
    }
    if (TItem* last = last_achieved_item_.get()) last->MarkSkipped();
    item->MarkAchieved(args);
    last_achieved_item_ = item;
    if (!hitItemScrollRect || !item->MyRect()) return;
    engine::tween::Kill(hitItemScrollRect.get());
    RectTransformUtils::ScrollToItem(hitItemScrollRect.get(), item->MyRect(), kScrollOffset, true, kScrollSeconds, false,
                                     ScrollDirection::Horizontal);
  }

  // A new round on the same items: none reached, every item reset, the list back at its start in 0.5 s.
  void ResetItems() {
    last_achieved_item_ = nullptr;
    for (auto& [step, item] : spawned_items_)
      if (item) item->ResetItem();
    ResetScroll();
  }

  // The list back at its start in 0.5 s; the items stay as they are.
  void ResetScroll() {
    if (!hitItemScrollRect) return;
    engine::tween::Kill(hitItemScrollRect.get());
    engine::tween::HorizontalNormalizedPositionTo(hitItemScrollRect.get(), 0, kScrollSeconds);
  }

 protected:
  // Made by the first CreateItems.
  ObjectPool<TItem>& Pool() { return *pool_; }
  // Registers `item` as the item of step `hitCount` (replacing one registered there).
  void RegisterItem(int32_t hitCount, TItem* item) { spawned_items_[hitCount] = item; }
  const std::map<int32_t, engine::Ref<TItem>>& SpawnedItems() const { return spawned_items_; }

 private:
  std::optional<ObjectPool<TItem>> pool_;
  std::map<int32_t, engine::Ref<TItem>> spawned_items_;
  engine::Ref<TItem> last_achieved_item_;
};

}  // namespace tovak::game
