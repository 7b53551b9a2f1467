#pragma once
// LeaderboardsService: the stand-in of the online leaderboards. Each board has seasons (versions): a
// board with a reset interval starts a new season at every multiple of it on the UTC clock, a board
// without one keeps its season until ResetBoard. Every season starts with a few rivals seeded from the
// board id and the season, so the signed-in player sees the same rivals across runs and ranks among
// them once it has sent a score.
//
//   GetVersionsAsync        the current season's id ("v<n>") and when it ends (none: never)
//   GetScoresAsync          a page of the board from the top, by offset and limit
//   GetPlayerRangeAsync     the rows around the signed-in player, `rangeLimit` above and below
//   AddPlayerScoreAsync     sets the signed-in player's score with its metadata; the player's new row
//
// Ranks count from 0: a higher score first, then the earlier update. Failures are LeaderboardsExceptions:
// AccessTokenMissing while nobody is signed in, LeaderboardNotFound for a board that is not defined (when
// unknown boards are not made on first use), ScoreSubmissionRequired for the range of a player without a
// score, InvalidArgument for a bad page or range; a scripted time-out hangs the request for the
// context's time-out and then fails it with a RequestFailedException wrapping a RequestTimeoutException,
// and a cancelled request fails with one wrapping OperationCanceled. Each board is kept under
// "leaderboard.<board id>" (kept_board.h), read once and held in memory: a score ranks in place and its
// board's text goes to the store at once, committed off the frame. Answers come through the context's
// answer delay. Main thread only.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "sdk/gameservices/authentication_service.h"
#include "sdk/gameservices/gameservices_errors.h"
#include "sdk/gameservices/kept_board.h"
#include "sdk/gameservices/service_context.h"

namespace tovak::sdk::gameservices {

struct LeaderboardScore {
  std::string playerId;
  std::optional<std::string> playerName;
  int32_t rank = 0;
  double score = 0;
  int64_t updatedUtcMs = 0;
  std::string metadata;  // a JSON object of texts; "" when not asked for or none was sent
};

struct LeaderboardScoresPage {
  int32_t offset = 0;
  int32_t limit = 0;
  int32_t total = 0;
  std::vector<LeaderboardScore> results;
};

struct LeaderboardVersions {
  std::string currentVersionId;
  std::optional<int64_t> nextResetUtcMs;  // none: the board never resets
};

struct BoardSettings {
  int64_t resetIntervalMs = 0;  // 0: no schedule
  int32_t rivalCount = 6;
};

enum class LeaderboardsCall { Versions, Scores, PlayerRange, AddScore };

struct SubmittedScore {
  std::string boardId;
  double score = 0;
  std::string metadata;  // as kept with the row: a JSON object of its texts, "" when there are none
};

class LeaderboardsService : public std::enable_shared_from_this<LeaderboardsService> {
 public:
  LeaderboardsService(std::shared_ptr<ServiceContext> context, std::shared_ptr<AuthenticationService> authentication);

  // --- The service's operations.
  engine::Task<LeaderboardVersions> GetVersionsAsync(std::string boardId, int32_t limit, engine::CancellationToken token = {});
  engine::Task<LeaderboardScoresPage> GetScoresAsync(std::string boardId, int32_t offset, int32_t limit,
                                                     bool includeMetadata, engine::CancellationToken token = {});
  engine::Task<std::vector<LeaderboardScore>> GetPlayerRangeAsync(std::string boardId, int32_t rangeLimit,
                                                                  bool includeMetadata, engine::CancellationToken token = {});
  engine::Task<LeaderboardScore> AddPlayerScoreAsync(std::string boardId, double score,
                                                     ScoreMetadata metadata,
                                                     engine::CancellationToken token = {});

  // --- Scripting, for tests and the app's options.
  void DefineBoard(std::string boardId, BoardSettings settings) { boards_[std::move(boardId)] = settings; }
  // Whether a board that is not defined is made on first use with the default settings (true unless told).
  void SetCreatesUnknownBoards(bool creates) { creates_unknown_ = creates; }
  // Starts the next season of a board without a schedule.
  void ResetBoard(const std::string& boardId);
  // The next `count` calls fail so; then the failure set with SetFailure, if any, applies again.
  void FailNextCalls(int count, LeaderboardsFailure failure);
  void SetFailure(std::optional<LeaderboardsFailure> failure) { failure_ = failure; }
  // The next answer of GetScoresAsync is exactly these rows (ranks, ids and metadata as given).
  void QueueScoresPage(std::vector<LeaderboardScore> rows) { queued_pages_.push_back(std::move(rows)); }

  // --- What tests read.
  // The current season's rows in rank order, metadata included.
  std::vector<LeaderboardScore> Rows(const std::string& boardId);
  const std::vector<SubmittedScore>& Submissions() const { return submissions_; }
  int CallCount(LeaderboardsCall call) const;

 private:
  struct Season {
    int64_t number = 1;
    std::optional<int64_t> nextResetUtcMs;
  };
  // A board's current season as kept, read from the store on first use and kept in memory since.
  struct Board {
    std::string key;      // "leaderboard.<board id>"
    int64_t season = 1;   // the kept season
    bool hasRows = false;  // whether `rows` are the kept season's
    std::vector<KeptRow> rows;  // in rank order
  };

  // Counts the call, waits for the answer, throws what is scripted, then checks the player's access.
  engine::Task<void> Answer(LeaderboardsCall call, std::string boardId, engine::CancellationToken token);
  void RequireAccess(const std::string& boardId) const;
  std::optional<BoardSettings> SettingsOf(const std::string& boardId) const;
  Season CurrentSeason(const std::string& boardId, const BoardSettings& settings);
  // The board as kept, without a check of its season.
  Board& KeptBoard(const std::string& boardId);
  // The current season's board; a season that has ended is replaced by a newly seeded one.
  Board& LoadBoard(const std::string& boardId);
  void Seed(const std::string& boardId, Board& board, int64_t season, int64_t startedMs, int32_t rivalCount);
  // Writes the board's text into the store (committed off the frame).
  void KeepBoard(const Board& board);
  static LeaderboardScore Present(const KeptRow& row, int32_t rank, bool includeMetadata);

  std::shared_ptr<ServiceContext> context_;
  std::shared_ptr<AuthenticationService> authentication_;
  std::unordered_map<std::string, BoardSettings> boards_;
  bool creates_unknown_ = true;
  int failing_calls_ = 0;
  LeaderboardsFailure failing_with_;
  std::optional<LeaderboardsFailure> failure_;
  std::deque<std::vector<LeaderboardScore>> queued_pages_;
  static constexpr size_t kSubmissionsReserved = 1024;
  std::vector<SubmittedScore> submissions_;
  std::unordered_map<std::string, Board> kept_;
  std::string text_;  // the last kept board's text, reused
  std::unordered_map<int, int> calls_;
};

}  // namespace tovak::sdk::gameservices
