#pragma once
// BaseReclaimMenu: the offer to win back a lost reward for one rewarded video. It shows the reward's
// amount grouped with dots and announces a watched video with ReclaimEvent; the game that made the offer
// grants the reward in its handler. A game's reclaim popup names its description. Main thread only.

#include <string_view>

#include "game/foundation/events/products.h"
#include "game/mainmenu/rewarded_feature_menu.h"

namespace tovak::game {

// The reward to reclaim and the multiplier of the lost round (for the game's own popup); a watched video
// has no callback of its own.
class ReclaimMenuArgs : public RewardedFeatureArgs {
 public:
  static constexpr std::string_view kTypeName = "BaseReclaimMenu.Args";

  explicit ReclaimMenuArgs(ProductItem reward, float multiplier = 0, std::function<void()> onRejected = {})
      : RewardedFeatureArgs(std::move(onRejected)), reward_(reward), multiplier_(multiplier) {}

  const ProductItem& Reward() const { return reward_; }
  float Multiplier() const { return multiplier_; }

 private:
  ProductItem reward_;
  float multiplier_;
};

class BaseReclaimMenu : public BaseRewardedFeatureMenu<ReclaimMenuArgs> {
 public:
  using Args = ReclaimMenuArgs;

  // The reward's value grouped with dots ("12.500").
  std::vector<FormatArg> DescriptionArgs() const override;
  // Returns, then raises ReclaimEvent.
  void OnRewardedCompleted(const RewardedVideoShowCompleteArgs& result) override;
};

}  // namespace tovak::game
