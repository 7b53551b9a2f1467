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
  TooltipArgs args;
  args.message = LocalizationUtils::GetLocalizedString("LEADERBOARD.TOOLTIP.RANK_CHANGE");
  args.target = tooltipParent;
  args.placement = TooltipPlacement::Bottom;
  args.showTimeSeconds = kShowTimeSeconds;
  MenuHooks::ShowTooltip(args);
}

}  // namespace tovak::game
