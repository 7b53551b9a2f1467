#pragma once
// RewardedStoreItem: the store list's free tile. Its rewarded-video button (place "store_rewarded_video")
// shows the video; a successful one opens the reward-collect popup, closing the store, with the
// catalogue's rewarded item as read at that moment, which the popup pays as gems. Main thread only.

#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/text.h"
#include "game/foundation/events/products.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/services/ad_events.h"

namespace tovak::game {

class RewardedStoreItem : public TovakBehaviour {
 public:
  static constexpr const char* kPlace = "store_rewarded_video";

  // ---- layout data
  engine::Ref<engine::Text> productText;

  const ProductItem& Product() const { return product_; }
  void SetProduct(const ProductItem& product);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnRewardedVideoComplete(const RewardedVideoCompleteEvent& e);

  ProductItem product_;
  engine::Subscription video_completed_;
};

}  // namespace tovak::game
