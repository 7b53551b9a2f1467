/*
 * Turns game events into progress details and makes the agent for an achievement type. The
 * functions for single events are template arguments of EventDetailsAgent, so a returned nullopt
 * means that the event does not count and the achievement hears nothing. Account values are looked
 * up through the application root on each call, with a fallback when there is no root or account.
 * The login agent works without an event and does its check when it is enabled.
 */
#include "game/identity/achievement_agents.h"

#include <cmath>
#include <cstdint>

#include "game/account/account_view_model.h"
#include "game/account/endless_chain_item.h"
#include "game/foundation/runtime/app_root.h"
#include "game/foundation/runtime/game_module_registry.h"
#include "game/foundation/text/date_utils.h"

namespace tovak::game {
namespace {

const AccountViewModel* Account() {
  IAppRoot* root = AppRoot::Current();
  return root ? root->Account() : nullptr;
}

int32_t SelectedCharacter() {
  const AccountViewModel* account = Account();
  return account ? account->SelectedCharacterIndex() : -1;
}

// Shared by wins and losses, so both report the round's amount, multiplier, risk and character in
// the same way.
ProgressDetails RoundDetails(const FinishEvent& e) {
  ProgressDetails details(e.WinAmount, e.EarnedMultiplier, e.RiskIndex);
  details.CharacterIndex = SelectedCharacter();
  return details;
}

}  // namespace

std::optional<ProgressDetails> PlayDetails(const PlayEvent& e) {
  ProgressDetails details(e.BetAmount, e.RiskIndex);
  details.CharacterIndex = SelectedCharacter();
  return details;
}

std::optional<ProgressDetails> WinDetails(const FinishEvent& e) {
  // A win amount of exactly 0 is left out here and counted by LoseDetails.
  if (e.WinAmount <= 0) return std::nullopt;
  return RoundDetails(e);
}

std::optional<ProgressDetails> LoseDetails(const FinishEvent& e) {
  if (e.WinAmount > 0) return std::nullopt;
  return RoundDetails(e);
}

std::optional<ProgressDetails> BalanceDetails(const BalanceChangedEvent&) {
  const AccountViewModel* account = Account();
  // The amount is the whole gem balance at this moment, not the change; without an account it is
  // 0.
  return ProgressDetails(account ? account->GetProductValue(ProductType::Gem) : 0);
}

std::optional<ProgressDetails> FortuneWheelDetails(const FortuneWheelEvent& e) {
  ProgressDetails details(e.Reward.Value());
  details.IsRewarded = e.IsRewarded;
  return details;
}

std::optional<ProgressDetails> LuckyChestDetails(const LuckyChestEvent& e) {
  return ProgressDetails(e.Reward.Value());
}

std::optional<ProgressDetails> EndlessChainDetails(const EndlessChainItemClaimEvent& e) {
  if (!e.Item) return std::nullopt;
  ProgressDetails details;
  // Only the first gem reward of the step sets the amount. A step without gems leaves Amount at
  // its default but still counts as progress.
  for (const ProductItem& reward : e.Item->Step.Rewards) {
    if (reward.ProductType() == ProductType::Gem) {
      details.Amount = reward.Value();
      break;
    }
  }
  // Index counts from 0, so claiming the first item reports a progress of 1.
  details.ProgressCount = e.Item->Index + 1;
  details.TotalCount = e.Item->TotalCount;
  return details;
}

std::optional<ProgressDetails> LeaderboardRankDetails(const LeaderboardRankChangedEvent& e) {
  // NOTE: the score is cut toward zero; a score beyond the 64-bit range saturates instead of overflowing.
  const double score = e.CurrentPlayerEntry.Score;
  ProgressDetails details;
  // The bound is 2 to the power of 63, one more than INT64_MAX, which a double cannot hold
  // exactly. Casting a value outside the range would be undefined behaviour, so the ends are
  // handled first. A NaN fails each test and leaves Amount at its default.
  if (score >= 9.2233720368547758e18) {
    details.Amount = INT64_MAX;
  } else if (score <= -9.2233720368547758e18) {
    details.Amount = INT64_MIN;
  } else if (!std::isnan(score)) {
    details.Amount = static_cast<int64_t>(score);
  }
  details.Rank = e.CurrentPlayerEntry.Rank;
  return details;
}

ProgressDetails CharacterDetails() {
  ProgressDetails details;
  details.CharacterIndex = SelectedCharacter();
  return details;
}

// Nothing is subscribed here: the callback may run before Enable returns, so its owner must be
// ready by then.
void LoginAgent::Enable() {
  const AccountViewModel* account = Account();
  const int64_t lastLogin = account ? account->LastLoginDateTime() : 0;
  // An unset last login (the earliest date-time) is long ago.
  const int64_t wholeDays = (DateUtils::CurrentUTCTimeToTicks() - lastLogin) / DateTime::kTicksPerDay;
  // The division drops part days: 23 hours give 0 and do not count, 25 hours give 1. Elapsed time
  // matters, not the calendar date, so logins at 23:00 and 01:00 the next morning are not a day
  // apart.
  if (wholeDays >= 1) ProcessProgressEvent(ProgressDetails());
}

std::unique_ptr<AchievementAgent> MakeAchievementAgent(AchievementType type, int64_t target,
                                                       AchievementAgent::ProgressCallback callback) {
  // A type not listed here falls out of the switch to the module lookup below, so the shared types
  // take precedence over a module's entry with the same number.
  switch (type) {
    case AchievementType::Play: return std::make_unique<PlayEventAgent>(std::move(callback));
    case AchievementType::Win: return std::make_unique<WinEventAgent>(std::move(callback));
    case AchievementType::Balance: return std::make_unique<BalanceAgent>(std::move(callback));
    case AchievementType::Lose: return std::make_unique<LoseEventAgent>(std::move(callback));
    case AchievementType::FortuneWheel: return std::make_unique<FortuneWheelAgent>(std::move(callback));
    case AchievementType::LuckyChest: return std::make_unique<LuckyChestAgent>(std::move(callback));
    case AchievementType::EndlessChain: return std::make_unique<EndlessChainAgent>(std::move(callback));
    case AchievementType::LeaderboardRank: return std::make_unique<LeaderboardRankAgent>(std::move(callback));
    case AchievementType::Login: return std::make_unique<LoginAgent>(std::move(callback));
  }
  // The shared pointer keeps the module alive while its list is searched. Entries without a make
  // function are passed over, and only a module's agent receives the target.
  if (const std::shared_ptr<const GameModule> module = GameModuleRegistry::Active())
    for (const GameAchievementAgent& agent : module->achievements)
      if (agent.type == static_cast<int32_t>(type) && agent.make) return agent.make(target, std::move(callback));
  return nullptr;
}

}  // namespace tovak::game
