/*
 * Builds the boards from the remote configuration and then passes each fetch or score on to all of
 * them at once. Set-up runs through a wrapper that records a failure before passing it on, so a
 * caller can either catch the exception or ask IsSetUpFailed later. Fetches and submissions are
 * gated by IsReadyToUseAPI, which needs both a finished set-up and at least one kept board.
 */
#include "game/identity/leaderboard_manager.h"

#include <array>
#include <exception>
#include <stdexcept>

#include "engine/async/awaitables.h"
#include "game/identity/leaderboard_model.h"
#include "game/services/remoteconfig/remote_config_manager.h"

namespace tovak::game {
namespace {

constexpr const char* kModelKey = "leaderboard_model";
constexpr size_t kBoardsWithoutList = 4;

}  // namespace

engine::Task<void> LeaderboardManager::InitializeAsync() { return InitializeMarkingFailure().OwnedBy(tasks_); }

engine::Task<void> LeaderboardManager::InitializeMarkingFailure() {
  std::exception_ptr failure;
  try {
    auto setUp = Initialize();
    co_await setUp;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  // Set before rethrowing, so whoever catches the exception already finds the flag true.
  is_set_up_failed_ = true;
  std::rethrow_exception(failure);
}

engine::Task<void> LeaderboardManager::Initialize() {
  auto read = RemoteConfigManager::GetConfigAsync<std::shared_ptr<const LeaderboardModel>>(kModelKey, true, nullptr);
  const std::shared_ptr<const LeaderboardModel> model = co_await read;
  if (!model) throw std::runtime_error("No leaderboard configuration (\"leaderboard_model\")");
  if (!model->Leaderboards) throw std::runtime_error("The leaderboard configuration has no \"leaderboards\"");
  for (const LeaderboardTableModel& table : *model->Leaderboards) {
    auto board = std::make_shared<Leaderboard>(table.BoardId, table.UpdateIntervalMs, table.TopN, table.RangeN);
    auto sync = board->SyncIfNeed();
    // Boards are synced one after another, which keeps boards_ in the order of the configuration.
    co_await sync;
    if (board->IsAvailable()) {
      boards_.push_back(std::move(board));
    } else {
      // A board whose versions could not be read is dropped without failing the set-up.
      board->Dispose();
    }
  }
  // Reached even when no board was kept; IsReadyToUseAPI then stays false through Available().
  is_config_ready_ = true;
}

engine::Task<void> LeaderboardManager::Fetch() {
  if (!IsReadyToUseAPI()) co_return;
  std::vector<engine::Task<void>> reads;
  for (const auto& board : boards_) reads.push_back(board->Fetch());
  auto all = engine::WhenAll(std::move(reads));
  co_await all;
}

engine::Task<void> LeaderboardManager::SetPlayerScoreAsync(double score) {
  if (!IsReadyToUseAPI()) co_return;
  // NOTE: sent every round: a few boards wait in this task's own frame, without a list.
  if (boards_.size() <= kBoardsWithoutList) {
    // Four boards still fit the array and a fifth takes the vector path below. The count tells
    // WhenAll how many slots hold a started task.
    std::array<engine::Task<void>, kBoardsWithoutList> sent;
    const size_t count = boards_.size();
    for (size_t i = 0; i < count; ++i) sent[i] = boards_[i]->SetPlayerScoreAsync(score);
    auto each = engine::WhenAll(std::move(sent), count);
    co_await each;
    co_return;
  }
  std::vector<engine::Task<void>> submissions;
  for (const auto& board : boards_) submissions.push_back(board->SetPlayerScoreAsync(score));
  auto all = engine::WhenAll(std::move(submissions));
  co_await all;
}

void LeaderboardManager::Dispose() {
  // Cancels the boards' calls but leaves them in boards_, so Available() does not change.
  for (const auto& board : boards_) board->Dispose();
}

}  // namespace tovak::game
