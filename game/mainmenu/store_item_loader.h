#pragma once
// StoreItemLoader: fills a store list from the store catalogue ("iap_products"): one StoreItem tile per
// product offered at the loader's place, in catalogue order, from a pool that grows as needed and keeps
// extra tiles inactive; the main store's list also carries the rewarded tile at the catalogue's position.
// The list is filled each time the loader is enabled. Main thread only.

#include <cstdint>

#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/ui/rect_transform.h"
#include "game/account/in_app_product.h"
#include "game/foundation/collections/object_pool.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/mainmenu/store_item_rewarded.h"
#include "game/shell/widgets/store_item.h"

namespace tovak::game {

class StoreItemLoader : public TovakBehaviour {
 public:
  // ---- layout data
  engine::Prefab<StoreItem> storeItemTemplate;
  engine::Prefab<RewardedStoreItem> rewardedStoreItemTemplate;  // optional
  ProductPlaces productPlace = ProductPlaces::store;
  engine::Ref<engine::RectTransform> contentParent;
  int32_t initialPoolSize = 3;

  // The tiles shown, in list order (the rewarded tile excluded).
  std::vector<StoreItem*> ActiveItems() const { return item_pool_.GetActiveObjects(); }
  RewardedStoreItem* RewardedItem() const { return rewarded_item_.get(); }

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  ObjectPool<StoreItem> item_pool_;
  engine::Ref<RewardedStoreItem> rewarded_item_;
};

}  // namespace tovak::game
