/*
 * Switches a label between a localised text and a reward amount in a routine started each time the
 * behaviour is enabled.
 */
#include "game/shell/widgets/rewarded_gems_label.h"

#include "engine/async/awaitables.h"
#include "game/foundation/text/localization_utils.h"
#include "game/foundation/text/string_utils.h"
#include "game/shell/config/game_configs.h"

namespace tovak::game {

void RewardVideoRewardAnim::OnEnable() {
  // Stopped with the behaviour when its object is deactivated.
  StartRoutine([this](engine::CancellationToken token) { return Alternate(token); });
}

engine::Task<void> RewardVideoRewardAnim::Alternate(engine::CancellationToken token) {
  while (!token.IsCancellationRequested()) {
    auto first = engine::Delay(kSwitchMs, engine::DelayType::DeltaTime, token);
    co_await first;
    // Looked up again in each round, so a locale change shows the next time round.
    if (rewardText) rewardText->text = LocalizationUtils::GetLocalizedString(kFreeKey);
    auto second = engine::Delay(kSwitchMs, engine::DelayType::DeltaTime, token);
    co_await second;
    // Fetched after the wait rather than kept across it; without configs the amount is 0.
    const GameConfigs* configs = Configs();
    if (rewardText) rewardText->text = StringUtils::ToDotNumber(configs ? configs->MainMenuRewardedVideoReward() : 0);
  }
}

}  // namespace tovak::game
