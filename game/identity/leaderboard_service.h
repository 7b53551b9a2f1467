#pragma once
// One online leaderboard seen through ILeaderboardService, so that the per-board controller never touches
// the online service. GameServicesLeaderboardService works over the game services' leaderboards and needs
// the player signed in to their online sign-in; it turns the service's rows into LeaderboardEntry
// records, hides the expected failures behind placeholder rows and result records, and reports the
// unexpected ones to the crash reporter. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "game/identity/leaderboard_entry.h"
#include "sdk/gameservices/game_services.h"

namespace tovak::game {

using ScoreMetadata = sdk::gameservices::ScoreMetadata;

class ILeaderboardService {
 public:
  static constexpr std::string_view DefaultPlayerName = "Player";

  virtual ~ILeaderboardService() = default;
  virtual bool IsInitialized() const = 0;
  // Completes with this service, initialised when the player is signed in.
  virtual engine::Task<ILeaderboardService*> InitializeAsync(engine::CancellationToken token = {}) = 0;
  virtual engine::Task<std::vector<LeaderboardEntry>> FetchPlayers(int32_t topPlayerCount, int32_t rangePlayerCount,
                                                                   engine::CancellationToken token = {}) = 0;
  virtual engine::Task<LeaderboardSubmissionResult> SetPlayerScoreAsync(double score,
                                                                        std::optional<ScoreMetadata> metadata = std::nullopt,
                                                                        engine::CancellationToken token = {}) = 0;
  // None when the versions cannot be read.
  virtual engine::Task<std::optional<LeaderboardVersions>> GetLeaderboardVersions() = 0;
  virtual void Dispose() = 0;
};

enum class LeaderboardServiceType : int32_t { GameServices = 0 };

class LeaderboardServiceFactory {
 public:
  static LeaderboardServiceFactory& Instance();
  // A new service for the board. std::out_of_range "Unsupported leaderboard service type ..." for a type
  // other than GameServices; std::invalid_argument for a missing board id.
  std::shared_ptr<ILeaderboardService> CreateService(LeaderboardServiceType serviceType,
                                                     std::optional<std::string> defaultLeaderboardId);
};

class GameServicesLeaderboardService final : public ILeaderboardService,
                                             public std::enable_shared_from_this<GameServicesLeaderboardService> {
 public:
  // std::invalid_argument "Value cannot be null. (Parameter 'boardId')" without a board id.
  explicit GameServicesLeaderboardService(std::optional<std::string> boardId);

  bool IsInitialized() const override { return is_initialized_; }
  engine::Task<ILeaderboardService*> InitializeAsync(engine::CancellationToken token = {}) override;
  // The top rows, then (when the player is not among them) the rows around the player that are not
  // among the top rows already.
  engine::Task<std::vector<LeaderboardEntry>> FetchPlayers(int32_t topPlayerCount, int32_t rangePlayerCount,
                                                           engine::CancellationToken token = {}) override;
  engine::Task<LeaderboardSubmissionResult> SetPlayerScoreAsync(double score, std::optional<ScoreMetadata> metadata = std::nullopt,
                                                                engine::CancellationToken token = {}) override;
  engine::Task<std::optional<LeaderboardVersions>> GetLeaderboardVersions() override;
  void Dispose() override {}

  // The failures that are normal operation and stay unreported.
  static const std::vector<sdk::gameservices::LeaderboardsErrorReason>& ExpectedLeaderboardExceptions();

  // --- The parts, for tests.
  // The top `limit` rows from `offset`: one placeholder row when none came; otherwise one row per player
  // (the first), in rank order.
  engine::Task<std::vector<LeaderboardEntry>> GetScoresAsync(int32_t limit, int32_t offset, engine::CancellationToken token);
  // The rows around the player, as the service gives them; a placeholder row appended on failure.
  engine::Task<std::vector<LeaderboardEntry>> GetPlayerRangeAsync(int32_t rangeSize, engine::CancellationToken token);
  LeaderboardEntry ConvertServiceScoreToEntry(const sdk::gameservices::LeaderboardScore& row) const;
  LeaderboardEntry CreateDefaultEntry() const;
  // Reports the failure to the crash reporter unless it is expected, a time-out or a cancellation.
  static void HandleExceptions(const std::exception_ptr& exception);

 private:
  struct ReadOutcome {
    std::vector<LeaderboardEntry> entries;
    bool failed = false;
  };

  engine::Task<void> EnsureInitialized(engine::CancellationToken token);
  // The entries of the rows a read brings; a failed read is handled and keeps the entries made before it.
  engine::Task<ReadOutcome> ReadEntries(engine::Task<std::vector<sdk::gameservices::LeaderboardScore>> read);
  void ProcessEntryResponse(const std::vector<sdk::gameservices::LeaderboardScore>& rows,
                            std::vector<LeaderboardEntry>& entries) const;
  static sdk::gameservices::GameServices& Services();

  std::string board_id_;
  std::string player_id_;
  bool is_initialized_ = false;
};

}  // namespace tovak::game
