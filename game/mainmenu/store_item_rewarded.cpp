/*
 * Shows the free tile's amount and turns a successful video into a trip to the reward popup. The
 * product given to SetProduct is for display; the payout reads the catalogue again. The
 * subscription runs from OnEnable to OnDisable, so a video that ends while the tile is inactive is
 * not heard.
 */
#include "game/mainmenu/store_item_rewarded.h"

#include <vector>

#include "game/foundation/text/string_utils.h"
#include "game/mainmenu/reward_collect.h"
#include "game/shell/config/game_configs.h"
#include "game/shell/menus/menu_manager.h"

namespace tovak::game {

void RewardedStoreItem::SetProduct(const ProductItem& product) {
  product_ = product;
  if (productText) productText->text = StringUtils::ToDotNumber(product.Value());
}

void RewardedStoreItem::OnEnable() {
  if (rewardedVideoButton)
    video_completed_ = rewardedVideoButton->VideoCompleted.Subscribe({this, &RewardedStoreItem::OnRewardedVideoComplete});
}

void RewardedStoreItem::OnDisable() { video_completed_.Reset(); }

void RewardedStoreItem::OnRewardedVideoComplete(const RewardedVideoShowCompleteArgs& result) {
  // Only the outcome is tested here; telling this button's video from another one's is left to
  // VideoCompleted.
  if (!result.IsSuccess()) return;
  const GameConfigs* configs = Configs();
  const InAppProductList* catalogue = configs ? configs->ProductList().get() : nullptr;
  // The catalogue may have lost its rewarded entry since the tile was filled: then nothing is paid.
  if (!catalogue || !catalogue->Rewarded) return;
  // The item goes in as the ordinary reward, and nullopt means there are no separate ad rewards.
  MenuManager::Navigate(MenuType::RewardCollect,
                        RewardCollect::Args(std::vector<ProductItem>{catalogue->Rewarded->Item}, std::nullopt,
                                            EconomyPlace::Rewarded),
                        true);
}

}  // namespace tovak::game
