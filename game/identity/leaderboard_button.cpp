/*
 * Turns each score change heard while the button is enabled into a four-second tooltip below
 * tooltipParent. The subscription lives from OnEnable to OnDisable.
 */
#include "game/identity/leaderboard_button.h"

#include "game/foundation/text/localization_utils.h"
#include "game/identity/shell_hooks.h"

namespace tovak::game {
namespace {

constexpr float kShowTimeSeconds = 4;

}  // namespace

void LeaderboardButton::OnEnable() { score_changed_ = Subscribe(&LeaderboardButton::OnLeaderboardScoreChanged); }

void LeaderboardButton::OnDisable() { score_changed_.Reset(); }

void LeaderboardButton::OnLeaderboardScoreChanged(const LeaderboardScoreChangedEvent&) {
  // Writes into the kept message, so repeated changes can reuse its buffer.
  LocalizationUtils::GetLocalizedStringInto(tooltip_.message, "LEADERBOARD.TOOLTIP.RANK_CHANGE");
  tooltip_.target = tooltipParent;
  tooltip_.placement = TooltipPlacement::Bottom;
  tooltip_.showTimeSeconds = kShowTimeSeconds;
  tooltip_.offset = {};
  MenuHooks::ShowTooltip(tooltip_);
}

}  // namespace tovak::game
