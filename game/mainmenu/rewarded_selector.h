#pragma once
// RewardedSelector: the unlock companion of a rewarded selector. While enabled it follows the ad
// facade's rewarded show results; a result of its own place is reported to the selector's callback, and a
// success while options are left raises RewardedSelectorUnlockedEvent for the next option under the
// selector's player-data key. Made by its selector on every set-up. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/subscription.h"
#include "game/services/ads/ad_args.h"
#include "game/services/ads/ad_types.h"

namespace tovak::game {

class AdMedian;

class RewardedSelector {
 public:
  using CompletedCallback = std::function<void(bool isSuccess)>;

  RewardedSelector(std::string playerDataKey, AdPlaces adPlace, int32_t lastUnlockedIndex, int32_t itemCount,
                   CompletedCallback onRewardedVideoCompleted);

  const std::string& PlayerDataKey() const { return player_data_key_; }
  int32_t LastUnlockedIndex() const { return last_unlocked_index_; }

  // Starts, respectively ends, following the facade's results (AdMedian::Instance()); repeated calls are
  // harmless.
  void Enable();
  void Disable();

 private:
  void OnRewardedVideoShowComplete(AdMedian* sender, const RewardedVideoShowCompleteArgs& args);

  std::string player_data_key_;
  AdPlaces ad_place_;
  int32_t last_unlocked_index_;
  int32_t item_count_;
  CompletedCallback on_rewarded_video_completed_;
  engine::Subscription subscription_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tovak::game
