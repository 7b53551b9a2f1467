/*
 * Keeps a store list in step with the catalogue whenever the loader is enabled. Awake makes the
 * tile pool from the template, and OnEnable then empties and refills it with the products of the
 * loader's place. The rewarded tile lives outside the pool: it is created on first need, then
 * shown or hidden.
 */
#include "game/mainmenu/store_item_loader.h"

#include <limits>

#include "game/shell/config/game_configs.h"

namespace tovak::game {

void StoreItemLoader::Awake() {
  TovakBehaviour::Awake();
  if (!storeItemTemplate) return;
  item_pool_ = ObjectPool<StoreItem>(storeItemTemplate, contentParent ? contentParent.get() : transform(), initialPoolSize,
                                     std::numeric_limits<int32_t>::max(), true);
}

void StoreItemLoader::OnEnable() {
  // Emptied before the catalogue is looked up, so a missing catalogue leaves no product tiles from
  // the last fill.
  item_pool_.ResetPool();
  const GameConfigs* configs = Configs();
  const InAppProductList* catalogue = configs ? configs->ProductList().get() : nullptr;
  if (!catalogue) return;
  for (const InAppProduct* product : catalogue->GetProductsByPlace(productPlace))
    if (StoreItem* tile = item_pool_.GetObject()) tile->SetProduct(*product);

  if (productPlace == ProductPlaces::store && catalogue->Rewarded && rewardedStoreItemTemplate) {
    if (!rewarded_item_)
      rewarded_item_ = engine::Instantiate(rewardedStoreItemTemplate, contentParent ? contentParent.get() : transform());
    if (!rewarded_item_) return;
    rewarded_item_->SetProduct(catalogue->Rewarded->Item);
    rewarded_item_->gameObject()->SetActive(true);
    // Placed after the product tiles are out: order 1 among three packs puts it second.
    rewarded_item_->transform()->SetSiblingIndex(catalogue->Rewarded->Order);
  } else if (rewarded_item_ && rewarded_item_->gameObject()->activeSelf()) {
    rewarded_item_->gameObject()->SetActive(false);
  }
}

}  // namespace tovak::game
