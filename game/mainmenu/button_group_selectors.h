#pragma once
// The selectors whose options are pooled buttons under one container. BasePoolSelector lays out one
// item per option on every set-up; ButtonGroupRewardedSelector gives each item its unlock state from the
// last unlocked index and owns the RewardedSelector that turns a watched unlock video into the unlock
// event; RiskSelector and BoardSelector are the two concrete sides. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/subscription.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/collections/object_pool.h"
#include "game/foundation/events/events.h"
#include "game/mainmenu/base_selector.h"
#include "game/mainmenu/rewarded_selector.h"
#include "game/mainmenu/selection_items.h"
#include "game/services/ads/ad_types.h"

namespace tovak::game {

template <class TItem>
class BasePoolSelector : public BaseSelector {
  static_assert(std::is_base_of_v<BaseSelectionItem, TItem>, "options are selection items");

 public:
  static constexpr int32_t kInitialPoolSize = 3;
  static constexpr int32_t kMaxPoolSize = 50;  // beyond it the oldest items are handed out again

  // ---- layout data
  engine::Prefab<TItem> selectionItemTemplate;
  engine::Ref<engine::RectTransform> itemContainer;  // parent of the option items
  bool forceLayoutRect = false;                       // rebuild the container's layout at once after a set-up

  // The items of the last set-up, in option order.
  std::vector<engine::Ref<TItem>> items;

  // Returns every item to the pool and takes one per option, each passed through SetItem.
  void Setup(int32_t itemCount, const std::vector<std::string>& descriptions, int32_t selectedIndex,
             int32_t lastUnlockedIndex) override {
    BaseSelector::Setup(itemCount, descriptions, selectedIndex, lastUnlockedIndex);
    ObjectPool<TItem>& pool = Pool();
    pool.ResetPool();
    items.clear();
    for (int32_t i = 0; i < itemCount; ++i) {
      TItem* item = pool.GetObject();
      if (!item) continue;
      items.emplace_back(SetItem(item, i, selectedIndex));
    }
    if (forceLayoutRect && itemContainer) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(itemContainer.get());
  }

 protected:
  // Shows option `index` on the item, deselected; returns the item.
  virtual TItem* SetItem(TItem* item, int32_t index, int32_t /*selectedIndex*/) {
    item->index = index;
    item->SetDescription(DescriptionAt(index));
    item->Deselect();
    return item;
  }

  // Made on first use from the template, under the container.
  ObjectPool<TItem>& Pool() {
    if (!pool_made_) {
      pool_ = ObjectPool<TItem>(selectionItemTemplate, itemContainer.get(), kInitialPoolSize, kMaxPoolSize, true);
      pool_made_ = true;
    }
    return pool_;
  }

 private:
  ObjectPool<TItem> pool_;
  bool pool_made_ = false;
};

template <class TItem>
class ButtonGroupSelector : public BasePoolSelector<TItem> {};

template <class TItem>
class ButtonGroupRewardedSelector : public ButtonGroupSelector<TItem> {
  static_assert(std::is_base_of_v<BaseButtonRewardedSelectionItem, TItem>, "options are rewarded items");
  using ButtonType = BaseButtonRewardedSelectionItem::ButtonType;

 public:
  // ---- layout data
  AdPlaces adPlace = AdPlaces::board_selection_rewarded;  // the unlock video's place

  // The player-data key that holds this side's unlock level.
  virtual std::string PlayerDataKey() const = 0;

  // The pool set-up, then a new RewardedSelector for this set-up's last unlocked index, following the ad
  // results while this selector is enabled.
  void Setup(int32_t itemCount, const std::vector<std::string>& descriptions, int32_t selectedIndex,
             int32_t lastUnlockedIndex) override {
    ButtonGroupSelector<TItem>::Setup(itemCount, descriptions, selectedIndex, lastUnlockedIndex);
    if (rewarded_selector_) rewarded_selector_->Disable();
    rewarded_selector_ = std::make_unique<RewardedSelector>(
        PlayerDataKey(), adPlace, lastUnlockedIndex, itemCount,
        [this](bool isSuccess) { OnRewardedVideoShowComplete(isSuccess); });
    if (this->isActiveAndEnabled()) rewarded_selector_->Enable();
  }

 protected:
  TItem* SetItem(TItem* item, int32_t index, int32_t selectedIndex) override {
    ButtonGroupSelector<TItem>::SetItem(item, index, selectedIndex);
    UpdateItem(item, selectedIndex, true);
    return item;
  }

  // Selects `selectedIndex` on the selector, then gives the item its state: the option after the last
  // open one is Rewarded, the one after it FirstLocked, later ones Locked, open ones Selected or not.
  void UpdateItem(TItem* item, int32_t selectedIndex, bool isSetup = true) {
    this->Select(selectedIndex);
    const int32_t last = this->last_unlocked_index_;
    const int32_t i = item->index;
    ButtonType state = i == selectedIndex ? ButtonType::Selected : ButtonType::NotSelected;
    if (i == last + 1) state = ButtonType::Rewarded;
    else if (i == last + 2) state = ButtonType::FirstLocked;
    else if (i > last + 2) state = ButtonType::Locked;
    if (isSetup) item->SetupState(state);
    else item->UpdateState(state);
  }

  void OnEnable() override {
    ButtonGroupSelector<TItem>::OnEnable();
    if (rewarded_selector_) rewarded_selector_->Enable();
    subscription_ = this->template Subscribe<PlayerDataUpdateRequestEvent>(&ButtonGroupRewardedSelector::OnPlayerDataUpdate);
  }
  void OnDisable() override {
    subscription_.Reset();
    if (rewarded_selector_) rewarded_selector_->Disable();
    ButtonGroupSelector<TItem>::OnDisable();
  }

  // The RewardedSelector's report of this selector's unlock video.
  virtual void OnRewardedVideoShowComplete(bool /*isSuccess*/) {}

 private:
  // The states anew, keeping the selected item (option 0 when none is selected).
  void OnPlayerDataUpdate(const PlayerDataUpdateRequestEvent& e) {
    if (e.Key != PlayerDataKey()) return;
    int32_t selectedIndex = 0;
    for (const engine::Ref<TItem>& ref : this->items) {
      if (TItem* item = ref.get(); item && item->CurrentState() == ButtonType::Selected) {
        selectedIndex = item->index;
        break;
      }
    }
    // NOTE: by a copy, as a selection may set this selector up again and replace the list.
    const std::vector<engine::Ref<TItem>> shown = this->items;
    for (const engine::Ref<TItem>& ref : shown)
      if (TItem* item = ref.get()) UpdateItem(item, selectedIndex, true);
  }

  std::unique_ptr<RewardedSelector> rewarded_selector_;
  engine::Subscription subscription_;
};

class RiskSelector : public ButtonGroupRewardedSelector<RiskFactorSelectionItem> {
 public:
  // "lurfibb" when the risk level depends on the board, else "luri".
  std::string PlayerDataKey() const override;
  const std::vector<engine::Ref<RiskFactorSelectionItem>>& Items() const { return items; }
};

class BoardSelector : public ButtonGroupRewardedSelector<BoardSelectionItem> {
 public:
  // "lubibr" when the board level depends on the risk, else "lubi".
  std::string PlayerDataKey() const override;
};

}  // namespace tovak::game
