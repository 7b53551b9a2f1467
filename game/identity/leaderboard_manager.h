#pragma once
// LeaderboardManager: the run's online boards, one Leaderboard per board of "leaderboard_model" that
// proved usable at start-up. The application root makes one and awaits InitializeAsync after the sign-in;
// the main menu and the leaderboard menu submit the account's score and read the boards through it.
// Main thread only.

#include <memory>
#include <vector>

#include "engine/async/task.h"
#include "game/identity/leaderboard.h"

namespace tovak::game {

class LeaderboardManager {
 public:
  LeaderboardManager() = default;
  LeaderboardManager(const LeaderboardManager&) = delete;
  LeaderboardManager& operator=(const LeaderboardManager&) = delete;
  ~LeaderboardManager() { Dispose(); }

  // Reads "leaderboard_model" once the remote configuration has synced and keeps every board whose
  // versions could be read. Fails (and stays not ready) at a missing model, boards list or board id,
  // keeping the boards found before it. Once per run.
  engine::Task<void> InitializeAsync();
  // Both return at once unless ready; otherwise they run on every board together.
  engine::Task<void> Fetch();
  engine::Task<void> SetPlayerScoreAsync(double score);
  void Dispose();

  bool Available() const { return !boards_.empty(); }
  bool IsConfigReady() const { return is_config_ready_; }
  bool IsReadyToUseAPI() const { return IsConfigReady() && Available(); }
  // True once the set-up has failed, or was given up before it began (the sign-in failed): the boards
  // will not become ready in this run.
  bool IsSetUpFailed() const { return is_set_up_failed_; }
  void GiveUpSetUp() { is_set_up_failed_ = !is_config_ready_; }
  const std::vector<std::shared_ptr<Leaderboard>>& Boards() const { return boards_; }

 private:
  engine::Task<void> Initialize();
  engine::Task<void> InitializeMarkingFailure();

  std::vector<std::shared_ptr<Leaderboard>> boards_;
  bool is_config_ready_ = false;
  bool is_set_up_failed_ = false;
  engine::TaskOwner tasks_;
};

}  // namespace tovak::game
