/*
 * Runs one board as coroutines over the board service, with the public methods handing the private
 * ones to tasks_. Reads and submissions both pass through the version check, which sets up the
 * service when needed, notes the next reset and raises the reset event. A submission is dropped
 * until one version check has succeeded, so a sync or fetch has to come first. The two paths share
 * last_refreshed_time_: a submission that passes its filter zeroes it, so the next fetch need not
 * wait for the interval.
 */
#include "game/identity/leaderboard.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "game/account/account_view_model.h"
#include "game/foundation/events/events.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/runtime/app_root.h"
#include "game/identity/identity_events.h"

namespace tovak::game {
namespace {

constexpr int64_t kOverdueTicks = 30 * DateTime::kTicksPerSecond;
// NOTE: the threshold is the single-precision 0.1 (0.10000000149011612) compared in double precision.
constexpr double kScoreThreshold = static_cast<double>(0.1f);

// Null both without an installed application root and when that root has no account; callers then
// use an empty string.
const AccountViewModel* Account() {
  IAppRoot* root = AppRoot::Current();
  return root ? root->Account() : nullptr;
}

// Changes ASCII letters only, so the result does not depend on the process locale.
std::string LowerInvariant(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

Leaderboard::Leaderboard(std::optional<std::string> boardId, int64_t checkIntervalMs, int32_t topPlayerCount,
                         int32_t rangePlayerCount)
    : Leaderboard(LeaderboardServiceFactory::Instance().CreateService(LeaderboardServiceType::GameServices, std::move(boardId)),
                  checkIntervalMs, topPlayerCount, rangePlayerCount) {}

Leaderboard::Leaderboard(std::shared_ptr<ILeaderboardService> service, int64_t checkIntervalMs, int32_t topPlayerCount,
                         int32_t rangePlayerCount)
    : service_(std::move(service)),
      top_player_count_(topPlayerCount),
      range_player_count_(rangePlayerCount),
      check_interval_ms_(static_cast<float>(checkIntervalMs)) {}

engine::Task<bool> Leaderboard::SyncIfNeed() { return Sync().OwnedBy(tasks_); }

engine::Task<bool> Leaderboard::Sync() {
  if (!service_->IsInitialized()) {
    auto init = service_->InitializeAsync(cancellation_.Token());
    co_await init;
  }
  if (!service_->IsInitialized()) co_return false;
  // Versions are read again only once the reset is over 30 seconds past: a reset at 12:00:00 is
  // looked up from just after 12:00:30. A board without resets is read once, while a failed read
  // leaves is_recursive_ unset and so is retried by the next call.
  const bool overdue = is_recursive_ == true && next_reset_.Ticks() + kOverdueTicks < DateUtils::UtcNow().Ticks();
  if (is_recursive_.has_value() && !overdue) co_return false;

  auto read = service_->GetLeaderboardVersions();
  const std::optional<LeaderboardVersions> versions = co_await read;
  if (!versions) co_return false;
  next_reset_ = versions->NextReset;
  is_recursive_ = next_reset_ != DateTime();
  has_version_ = true;
  const AccountViewModel* account = Account();
  if ((account ? account->LeaderboardVersionID() : std::string()) != versions->CurrentVersionId) {
    Raise(LeaderboardResetEvent(versions->CurrentVersionId));
    co_return true;
  }
  co_return false;
}

engine::Task<void> Leaderboard::Fetch() { return FetchRows().OwnedBy(tasks_); }

engine::Task<void> Leaderboard::FetchRows() {
  auto sync = SyncIfNeed();
  co_await sync;
  if (!IsAvailable()) co_return;
  const float now = engine::Time::realtimeSinceStartup();
  if (last_refreshed_time_ != 0 && !(now > last_refreshed_time_ + check_interval_ms_ / 1000)) co_return;
  // Set before the read is awaited, so a second fetch started meanwhile returns early; with a 1000
  // ms interval, a read at 10 s blocks others up to and including 11 s.
  last_refreshed_time_ = now;

  auto read = service_->FetchPlayers(top_player_count_, range_player_count_, cancellation_.Token());
  std::vector<LeaderboardEntry> rows = co_await read;
  const auto mine = std::find_if(rows.begin(), rows.end(), [](const LeaderboardEntry& e) { return e.IsCurrentPlayer; });
  if (mine != rows.end()) {
    current_player_entry_ = *mine;
    // Handlers run by this call see the new own row but still the previous entries_, which are
    // replaced last.
    Raise(LeaderboardRankChangedEvent(*mine));
  } else {
    current_player_entry_ = LeaderboardEntry();
  }
  entries_ = std::move(rows);
}

engine::Task<void> Leaderboard::SetPlayerScoreAsync(double score) { return SubmitScore(score).OwnedBy(tasks_); }

engine::Task<void> Leaderboard::SubmitScore(double score) {
  if (!IsAvailable()) co_return;
  const AccountViewModel* account = Account();
  const std::string country = LowerInvariant(account ? account->CountryCode() : std::string());
  // After an accepted 250, a 250.05 from the same country is skipped and a 251 is sent; a changed
  // country sends even an equal score.
  if (!(std::abs(last_refreshed_user_score_ - score) >= kScoreThreshold || country != last_submitted_country_code_))
    co_return;
  last_refreshed_time_ = 0;

  auto sync = SyncIfNeed();
  const bool newSeason = co_await sync;
  // A new season starts from 0, and that 0 is also remembered as the last score, so submitting the
  // same 250 again differs by 250 and goes out.
  const double submitted = newSeason ? 0 : score;
  auto submit = service_->SetPlayerScoreAsync(submitted, ScoreMetadata{{"flag", country}}, cancellation_.Token());
  const LeaderboardSubmissionResult result = co_await submit;
  // Only an accepted score counts as sent: a failed one goes out again with the next submission.
  if (!result.Success) co_return;
  last_submitted_country_code_ = country;
  last_refreshed_user_score_ = submitted;
}

}  // namespace tovak::game
