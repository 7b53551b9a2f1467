/*
 * Turns what an agent hears into a percentage and gets it to the game account.
 * ProcessProgressEvent filters and converts an event, IncreaseProgress adds the result and calls
 * Sync, and the interval sender decides when Report runs. Each change of the progress raises
 * revision_; is_up_to_date_ is set again only by a load or by an accepted report whose revision is
 * still current.
 */
#include "game/identity/achievement_model.h"

#include <algorithm>

#include "sdk/gameservices/game_services.h"

namespace tovak::game {
namespace {

// NOTE: reported a hair above the progress, so that 100 % counts as complete on the game account.
constexpr double kReportEpsilon = 0.000000001;
constexpr double kIgnoredIncrease = 0.00001;

}  // namespace

AchievementModel::AchievementModel()
    : progress_sender_(kProgressIntervalMs, [this](std::pair<std::string, double> progress) { Report(progress); }) {}

AchievementModel::AchievementModel(std::string name_, std::string id_, int64_t target_, AchievementType type_,
                                   AchievementProgressType progress_type_, AchievementDetailType detail_type_,
                                   float detail_value_)
    : AchievementModel() {
  name = std::move(name_);
  id = std::move(id_);
  target = target_;
  type = type_;
  progressType = progress_type_;
  detailType = detail_type_;
  detailValue = detail_value_;
}

AchievementModel::~AchievementModel() { Disable(); }

void AchievementModel::Enable() {
  Disable();
  agent_ = MakeAchievementAgent(type, target, [this](const ProgressDetails& details) { ProcessProgressEvent(details); });
  // agent_ is set before it starts because a login can count during this very call, and completing
  // then goes through Disable.
  if (agent_) agent_->Enable();
}

void AchievementModel::Disable() {
  if (!agent_) return;
  agent_->Disable();
  // NOTE: kept until the next change: completion disables the agent from inside its own callback.
  retired_agent_ = std::move(agent_);
}

bool AchievementModel::LoadProgress(const std::vector<sdk::gameservices::Achievement>& achievements) {
  for (const auto& achievement : achievements) {
    if (achievement.id != id) continue;
    progress_ = achievement.percentCompleted;
    ++revision_;
    is_up_to_date_ = true;
    return true;
  }
  return false;
}

bool AchievementModel::IsValidProgress(const ProgressDetails& details) const {
  // A configured 2.9 thus acts as 2 for the whole-number conditions, while multiplier, percentage
  // and amount compare the uncut value.
  const int32_t whole = static_cast<int32_t>(detailValue);  // toward zero
  switch (detailType) {
    case AchievementDetailType::None: return true;
    case AchievementDetailType::Multiplier: return detailValue <= details.Multiplier;
    case AchievementDetailType::Risk: return details.RiskIndex == whole;
    case AchievementDetailType::Rewarded: return whole == 0 || details.IsRewarded;
    case AchievementDetailType::ProgressCount: return details.ProgressCount >= whole;
    case AchievementDetailType::ProgressPercentage: return detailValue <= details.ProgressPercentage();
    case AchievementDetailType::CharacterIndex: return details.CharacterIndex == whole;
    case AchievementDetailType::LeaderboardRank: return details.Rank <= whole;
    case AchievementDetailType::Amount: return detailValue <= static_cast<float>(details.Amount);
  }
  return false;
}

double AchievementModel::GetProgressValue(const ProgressDetails& details) const {
  switch (progressType) {
    case AchievementProgressType::Count: return 1;
    case AchievementProgressType::Amount: return static_cast<double>(details.Amount);
    // Amount is a level reached, not a gain, so only the part above the current progress counts.
    // With target 1000 and progress 50, an amount of 700 reaches 70 percent and gives 20 percent
    // of 1000 = 200 steps; an amount of 400 gives 0.
    case AchievementProgressType::Progress: {
      const double reached = static_cast<double>(details.Amount) / static_cast<double>(target) * 100.0;
      return (std::max(reached, progress_) - progress_) / 100.0 * static_cast<double>(target);
    }
    // The whole target in one step, so a single qualifying event adds 100 percent.
    case AchievementProgressType::Unlock: return static_cast<double>(target);
  }
  return 0;
}

void AchievementModel::ProcessProgressEvent(const ProgressDetails& details) {
  if (!IsValidProgress(details)) return;
  const double value = GetProgressValue(details);
  if (value <= 0) return;
  IncreaseProgress(value);
}

// value is in steps of the target: 650 of 500 adds 130 percent, and the sum may pass 100. Disable
// comes last because it ends the agent whose callback may be running this code.
void AchievementModel::IncreaseProgress(double value) {
  if (value <= kIgnoredIncrease || progress_ >= 100) return;
  is_up_to_date_ = false;
  progress_ += value / static_cast<double>(target) * 100.0;
  ++revision_;
  Sync(progress_ >= 100);
  if (progress_ >= 100) Disable();
}

void AchievementModel::Sync(bool forceTime) {
  if (is_up_to_date_) return;
  // Clears the sender's wait, so a completing report can follow another one within the interval.
  if (forceTime) progress_sender_.Reset();
  progress_sender_.Send({id, progress_});
}

void AchievementModel::Report(const std::pair<std::string, double>& progress) {
  ReportAsync(progress.first, progress.second + kReportEpsilon, revision_).ForgetOwnedBy(tasks_);
}

// The id is taken by value and the revision is the one at sending time, because both must outlast
// the wait for the answer; progress that changed meanwhile stays marked as unsent.
engine::Task<void> AchievementModel::ReportAsync(std::string achievementId, double percent, uint64_t revision) {
  engine::TaskCompletionSource<bool> answer;
  auto taken = answer.GetTask();
  sdk::gameservices::GameServices::DefaultInstance()->GameAccount().ReportProgress(
      std::move(achievementId), percent, [answer](bool wasTaken) mutable { answer.TrySetResult(wasTaken); });
  // Only a report the game account took, of the progress still held, makes the model up to date.
  if (co_await taken && revision == revision_) is_up_to_date_ = true;
}

}  // namespace tovak::game
