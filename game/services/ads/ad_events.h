#pragma once
// RewardedVideoCompleteEvent: raised on the bus by the ad policy once for every rewarded show result of
// the facade, refusals included. Listeners act only when Args->IsSuccess() and Args->Place() is one of
// their own places. Registered by RegisterServicesEvents().

#include <optional>
#include <utility>

#include "game/foundation/events/event.h"
#include "game/foundation/events/event_names.h"
#include "game/services/ads/ad_args.h"

namespace tovak::game {

struct RewardedVideoCompleteEvent final : IEvent {
  TOVAK_EVENT(RewardedVideoCompleteEvent, EventNames::RewardedVideoCompleted, true)
  RewardedVideoCompleteEvent() = default;
  explicit RewardedVideoCompleteEvent(RewardedVideoShowCompleteArgs args) : Args(std::move(args)) {}

  std::optional<RewardedVideoShowCompleteArgs> Args;  // none only when made without arguments
};

}  // namespace tovak::game
