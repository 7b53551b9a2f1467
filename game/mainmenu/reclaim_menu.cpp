/*
 * Gives the reclaim offer its one description argument, the reward's value or 0 when no args are
 * held, and raises ReclaimEvent once the base class has handled the completed video.
 */
#include "game/mainmenu/reclaim_menu.h"

#include "game/foundation/events/events.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/text/string_utils.h"

namespace tovak::game {

std::vector<FormatArg> BaseReclaimMenu::DescriptionArgs() const {
  return {StringUtils::ToDotNumber(LatestArgs() ? LatestArgs()->Reward().Value() : int64_t{0})};
}

void BaseReclaimMenu::OnRewardedCompleted(const RewardedVideoShowCompleteArgs& result) {
  BaseRewardedFeatureMenu<ReclaimMenuArgs>::OnRewardedCompleted(result);
  Raise(ReclaimEvent());
}

}  // namespace tovak::game
