/*
 * Picks each side's unlock key from isDependent at every call; set the flag before Setup, which
 * hands the key to its RewardedSelector.
 */
#include "game/mainmenu/button_group_selectors.h"

#include "game/account/player_data_keys.h"

namespace tovak::game {

std::string RiskSelector::PlayerDataKey() const {
  return std::string(isDependent ? PlayerDataKeys::LastUnlockedRiskIndexByBoard : PlayerDataKeys::LastUnlockedRiskIndex);
}

std::string BoardSelector::PlayerDataKey() const {
  return std::string(isDependent ? PlayerDataKeys::LastUnlockedBoardIndexByRisk : PlayerDataKeys::LastUnlockedBoardIndex);
}

}  // namespace tovak::game
