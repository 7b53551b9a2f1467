#pragma once
// Leaderboard: the controller of one online board. It detects season resets by the board's version id
// (and announces them with LeaderboardResetEvent), holds its reads back to one per interval of the
// real-time clock, skips score submissions that would change nothing, and announces the player's current
// row with LeaderboardRankChangedEvent. The account it reads (version id, country) is the application
// root's. Main thread only; its running operations end with it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "game/identity/leaderboard_service.h"

namespace tovak::game {

class Leaderboard {
 public:
  // std::invalid_argument without a board id (from the service factory).
  Leaderboard(std::optional<std::string> boardId, int64_t checkIntervalMs, int32_t topPlayerCount, int32_t rangePlayerCount);
  // For tests: a board over the given service.
  Leaderboard(std::shared_ptr<ILeaderboardService> service, int64_t checkIntervalMs, int32_t topPlayerCount,
              int32_t rangePlayerCount);

  // True exactly when a new board version was found (and LeaderboardResetEvent raised).
  engine::Task<bool> SyncIfNeed();
  engine::Task<void> Fetch();
  engine::Task<void> SetPlayerScoreAsync(double score);
  bool IsAvailable() const { return service_->IsInitialized() && has_version_; }
  // Cancels every service call still running; later calls are cancelled at once.
  void Dispose() { cancellation_.Cancel(); }

  // The player's own row from the last read; none before the first read, a blank row after a read
  // without it.
  const std::optional<LeaderboardEntry>& CurrentPlayerEntry() const { return current_player_entry_; }
  const std::vector<LeaderboardEntry>& LeaderboardEntries() const { return entries_; }
  // The score the service last accepted.
  double LastRefreshedUserScore() const { return last_refreshed_user_score_; }
  DateTime NextReset() const { return next_reset_; }
  // Unset until the first version read; then whether the board resets on a schedule.
  std::optional<bool> IsRecursive() const { return is_recursive_; }

 private:
  engine::Task<bool> Sync();
  engine::Task<void> FetchRows();
  engine::Task<void> SubmitScore(double score);

  std::shared_ptr<ILeaderboardService> service_;
  int32_t top_player_count_;
  int32_t range_player_count_;
  engine::CancellationTokenSource cancellation_;
  std::optional<LeaderboardEntry> current_player_entry_;
  std::vector<LeaderboardEntry> entries_;
  double last_refreshed_user_score_ = 0;
  bool has_version_ = false;
  float last_refreshed_time_ = 0;  // real-time seconds of the last read; 0: not read yet
  float check_interval_ms_;
  std::string last_submitted_country_code_;
  DateTime next_reset_;
  std::optional<bool> is_recursive_;
  engine::TaskOwner tasks_;
};

}  // namespace tovak::game
