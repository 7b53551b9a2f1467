#pragma once
// RewardedStoreItem: the store list's free tile. Its rewarded-video button (place "store_rewarded_video")
// shows the video; a successful one that this tile's button asked for opens the reward-collect popup,
// closing the store, with the catalogue's rewarded item as read at that moment, which the popup pays as
// gems. Main thread only.

#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/text.h"
#include "game/foundation/events/products.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/services/ads/ad_args.h"
#include "game/shell/widgets/rewarded_video_button.h"

namespace tovak::game {

class RewardedStoreItem : public TovakBehaviour {
 public:
  static constexpr const char* kPlace = "store_rewarded_video";

  // ---- layout data
  engine::Ref<engine::Text> productText;
  engine::Ref<BaseRewardedVideoBtn> rewardedVideoButton;  // without one the tile pays nothing

  const ProductItem& Product() const { return product_; }
  void SetProduct(const ProductItem& product);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnRewardedVideoComplete(const RewardedVideoShowCompleteArgs& result);

  ProductItem product_;
  engine::Subscription video_completed_;
};

}  // namespace tovak::game
