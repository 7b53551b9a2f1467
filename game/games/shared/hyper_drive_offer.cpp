/*
 * Pays out a watched hyper drive video and feeds the button's cool-down. The menu asks for the
 * current time to be stored and announces the plays earned, and the button reads its last use back
 * under the same key.
 */
#include "game/games/shared/hyper_drive_offer.h"

#include "game/account/account_view_model.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/text/date_utils.h"
#include "game/shell/config/game_configs.h"

namespace tovak::game {

void HyperDriveMenu::OnRewardedCompleted(const RewardedVideoShowCompleteArgs& result) {
  BaseRewardedFeatureMenu<void>::OnRewardedCompleted(result);
  // The play count is read now: a later configuration change does not alter a running hyper drive.
  const GameConfigs* configs = Configs();
  // Without a configuration the count is 0, yet both events below are still raised.
  const int32_t plays = configs ? configs->HyperDriveModel().PlayCount() : 0;
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::LastHyperDriveUsageTime),
                                     nlohmann::json(DateUtils::CurrentUTCTimeToMillisecond())));
  Raise(HyperDriveEarnedEvent(plays));
}

// The model still belongs to the configuration: the caller gets a borrowed pointer, or null while
// there is no configuration.
const HyperDriveModel* HyperDriveButton::Config() const {
  const GameConfigs* configs = Configs();
  return configs ? &configs->HyperDriveModel() : nullptr;
}
int64_t HyperDriveButton::LastUsageTime() const { return Account() ? Account()->LastHyperDriveUsageTime() : 0; }
std::string HyperDriveButton::LastUsageTimeDataKey() const { return std::string(PlayerDataKeys::LastHyperDriveUsageTime); }

}  // namespace tovak::game
