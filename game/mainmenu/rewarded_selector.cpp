/*
 * Turns ad results for one place into a callback and, when an option is left to unlock, an unlock
 * event. Results arrive only between Enable and Disable. The callback runs before the event is
 * raised.
 */
#include "game/mainmenu/rewarded_selector.h"

#include <utility>

#include "game/foundation/events/events.h"
#include "game/foundation/events/event_bus.h"
#include "game/services/ads/ad_median.h"

namespace tovak::game {

RewardedSelector::RewardedSelector(std::string playerDataKey, AdPlaces adPlace, int32_t lastUnlockedIndex,
                                   int32_t itemCount, CompletedCallback onRewardedVideoCompleted)
    : player_data_key_(std::move(playerDataKey)),
      ad_place_(adPlace),
      last_unlocked_index_(lastUnlockedIndex),
      item_count_(itemCount),
      on_rewarded_video_completed_(std::move(onRewardedVideoCompleted)) {}

void RewardedSelector::Enable() {
  // A second Enable keeps the running subscription.
  if (subscription_.Active()) return;
  subscription_ = AdMedian::Instance().OnRewardedVideoShowCompleteEvent.Subscribe(
      [this](AdMedian* sender, const RewardedVideoShowCompleteArgs& args) { OnRewardedVideoShowComplete(sender, args); });
}

void RewardedSelector::Disable() { subscription_.Reset(); }

void RewardedSelector::OnRewardedVideoShowComplete(AdMedian*, const RewardedVideoShowCompleteArgs& args) {
  if (args.Place() != AdPlaceName(ad_place_)) return;
  // Indices start at 0: with 3 items, last index 1 still unlocks 2, while 2 unlocks nothing.
  const bool unlocks = args.IsSuccess() && last_unlocked_index_ < item_count_ - 1;
  const int32_t unlockedIndex = last_unlocked_index_ + 1;
  const std::string key = player_data_key_;
  if (on_rewarded_video_completed_) {
    // NOTE: the callback may set its selector up again, which replaces (destroys) this object; the
    // unlock it earned is still announced, from the copies above.
    const std::weak_ptr<int> alive = alive_;
    // The copy keeps the running function alive if the callback destroys this object.
    const CompletedCallback callback = on_rewarded_video_completed_;
    // Failures are reported too, with false.
    callback(args.IsSuccess());
    // Once alive_ is gone, no member may be touched; the short circuit prevents the write.
    if (!alive.expired() && unlocks) last_unlocked_index_ = unlockedIndex;
  } else if (unlocks) {
    last_unlocked_index_ = unlockedIndex;
  }
  if (unlocks) Raise(RewardedSelectorUnlockedEvent(unlockedIndex, key));
}

}  // namespace tovak::game
