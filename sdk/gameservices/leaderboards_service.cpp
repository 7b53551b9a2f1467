/*
 * Leaderboard requests are answered from boards kept in the store, which are filled with made-up
 * rivals whenever a season starts. Each asynchronous call first awaits Answer, which counts it,
 * waits, and throws the scripted failure or checks access; only then does it check its arguments
 * and touch the board. LoadBoard is the way to the current rows: it reads a board once, caches it
 * and seeds it anew when its season is over. Changes are written back through KeepBoard, and rows
 * stay sorted by RanksBefore throughout.
 */
#include "sdk/gameservices/leaderboards_service.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/async/errors.h"
#include "sdk/gameservices/seeded_rivals.h"

namespace tovak::sdk::gameservices {
namespace {

constexpr int32_t kMaxPage = 1000;

std::string KeyOf(const std::string& boardId) { return "leaderboard." + boardId; }
std::string VersionId(int64_t season) { return "v" + std::to_string(season); }

std::string MetadataText(const ScoreMetadata& metadata) {
  std::string text;
  WriteMetadataText(metadata, text);
  return text;
}

}  // namespace

LeaderboardsService::LeaderboardsService(std::shared_ptr<ServiceContext> context,
                                         std::shared_ptr<AuthenticationService> authentication)
    : context_(std::move(context)), authentication_(std::move(authentication)) {
  // NOTE: a score goes out every round; the record starts with room for a long session, so that it does
  // not grow inside a round's frame that early.
  submissions_.reserve(kSubmissionsReserved);
}

void LeaderboardsService::FailNextCalls(int count, LeaderboardsFailure failure) {
  // A new script replaces the calls left over from the last one, and a negative count clears it.
  failing_calls_ = std::max(count, 0);
  failing_with_ = failure;
}

int LeaderboardsService::CallCount(LeaderboardsCall call) const {
  const auto it = calls_.find(static_cast<int>(call));
  return it == calls_.end() ? 0 : it->second;
}

engine::Task<void> LeaderboardsService::Answer(LeaderboardsCall call, std::string boardId, engine::CancellationToken token) {
  // Counted before the wait, so calls that fail or are canceled count too.
  ++calls_[static_cast<int>(call)];
  // The lasting failure applies unless a counted one is left; that one wins and is used up, after
  // which the lasting one is back.
  std::optional<LeaderboardsFailure> failure = failure_;
  if (failing_calls_ > 0) {
    --failing_calls_;
    failure = failing_with_;
  }
  // A failure without a reason stands for a time-out, which waits for the time-out's length
  // instead of the answer delay.
  const bool timesOut = failure && !failure->reason;
  bool canceled = false;
  try {
    auto wait = WaitRealtime(timesOut ? context_->TimeoutMs() : context_->AnswerDelayMs(), token);
    co_await wait;
  } catch (const engine::OperationCanceled&) {
    canceled = true;
  }
  // Cancellation comes before any scripted failure. Callers get it wrapped, like the time-out, and
  // find the cause in Inner().
  if (canceled)
    throw RequestFailedException("The request was canceled", std::make_exception_ptr(engine::OperationCanceled()));
  if (timesOut) throw RequestFailedException("The request failed", std::make_exception_ptr(RequestTimeoutException()));
  if (failure)
    throw LeaderboardsException(*failure->reason,
                                "The leaderboards refused the request: " +
                                    std::string(LeaderboardsErrorReasonName(*failure->reason)));
  // Checked after the wait, so what counts is whether a player is signed in when the answer comes,
  // not when the call was made.
  RequireAccess(boardId);
}

std::optional<BoardSettings> LeaderboardsService::SettingsOf(const std::string& boardId) const {
  if (const auto it = boards_.find(boardId); it != boards_.end()) return it->second;
  // Boards that were not set up get default settings if unknown ones are allowed, but an empty id
  // is refused even then.
  if (creates_unknown_ && !boardId.empty()) return BoardSettings{};
  return std::nullopt;
}

void LeaderboardsService::RequireAccess(const std::string& boardId) const {
  // The sign-in is checked first, so a signed-out caller gets AccessTokenMissing even for a board
  // that does not exist.
  if (!authentication_->IsSignedIn())
    throw LeaderboardsException(LeaderboardsErrorReason::AccessTokenMissing, "No player is signed in");
  if (!SettingsOf(boardId))
    throw LeaderboardsException(LeaderboardsErrorReason::LeaderboardNotFound, "No leaderboard '" + boardId + "'");
}

LeaderboardsService::Season LeaderboardsService::CurrentSeason(const std::string& boardId, const BoardSettings& settings) {
  Season season;
  if (settings.resetIntervalMs > 0) {
    // Seasons are counted from the UTC epoch, starting at 1. With an interval of 1000 and the time
    // at 2500, the period is 2, the season 3 and the next reset at 3000. A clock before the epoch
    // counts as 0.
    const int64_t period = std::max<int64_t>(context_->NowUtcMs(), 0) / settings.resetIntervalMs;
    season.number = period + 1;
    season.nextResetUtcMs = (period + 1) * settings.resetIntervalMs;
    return season;
  }
  // Without a schedule the season is whatever the board was kept with, and no reset time is set.
  season.number = KeptBoard(boardId).season;
  return season;
}

LeaderboardsService::Board& LeaderboardsService::KeptBoard(const std::string& boardId) {
  // The store is read only on the first use of a board; from then on the cached copy is the one
  // that counts.
  if (const auto it = kept_.find(boardId); it != kept_.end()) return it->second;
  Board board;
  board.key = KeyOf(boardId);
  const nlohmann::json kept = context_->ReadKept(board.key);
  const bool hasSeason = kept.is_object() && kept.contains("season") && kept["season"].is_number_integer();
  // Stays at the default if the kept number is missing or not an integer, and is raised to 1 if
  // below.
  if (hasSeason) board.season = std::max<int64_t>(kept["season"].get<int64_t>(), 1);
  // Rows kept under a season below 1 belong to no season that can be current.
  board.hasRows = hasSeason && kept["season"].get<int64_t>() == board.season && kept.contains("rows") && kept["rows"].is_array();
  if (board.hasRows) {
    for (const nlohmann::json& entry : kept["rows"]) {
      // A row without a player id is dropped, as nothing could find it again; other missing
      // members just keep their defaults.
      if (!entry.is_object() || KeptText(entry, "player_id").empty()) continue;
      KeptRow row;
      row.playerId = KeptText(entry, "player_id");
      if (const auto name = entry.find("player_name"); name != entry.end() && name->is_string())
        row.playerName = name->get<std::string>();
      if (const auto score = entry.find("score"); score != entry.end() && score->is_number()) row.score = score->get<double>();
      if (const auto updated = entry.find("updated_ms"); updated != entry.end() && updated->is_number_integer())
        row.updatedUtcMs = updated->get<int64_t>();
      row.metadata = KeptText(entry, "metadata");
      board.rows.push_back(std::move(row));
    }
    // MoveToRank searches by halves and needs sorted rows, which kept text does not guarantee.
    std::stable_sort(board.rows.begin(), board.rows.end(), RanksBefore);
  }
  return kept_.emplace(boardId, std::move(board)).first->second;
}

LeaderboardsService::Board& LeaderboardsService::LoadBoard(const std::string& boardId) {
  const BoardSettings settings = SettingsOf(boardId).value_or(BoardSettings{});
  // Fetched before the season is worked out, so that CurrentSeason finds the board in the cache.
  Board& board = KeptBoard(boardId);
  const int64_t season = CurrentSeason(boardId, settings).number;
  // No timer ends a season: the change is noticed here, on the first use after the reset time, and
  // the old rows are replaced.
  if (!board.hasRows || board.season != season) {
    // A scheduled season starts at its own boundary, however late it is noticed: season 3 with an
    // interval of 1000 started at 2000.
    const int64_t startedMs = settings.resetIntervalMs > 0 ? (season - 1) * settings.resetIntervalMs : context_->NowUtcMs();
    Seed(boardId, board, season, startedMs, settings.rivalCount);
  }
  return board;
}

void LeaderboardsService::Seed(const std::string& boardId, Board& board, int64_t season, int64_t startedMs, int32_t rivalCount) {
  board.season = season;
  board.hasRows = true;
  // The player's own row goes as well; a new season begins with rivals only.
  board.rows.clear();
  for (const Rival& rival : SeedRivals(boardId, season, rivalCount))
    board.rows.push_back({rival.playerId, rival.playerName, rival.score, startedMs, MetadataText({{"flag", rival.flag}})});
  std::stable_sort(board.rows.begin(), board.rows.end(), RanksBefore);
  KeepBoard(board);
}

void LeaderboardsService::KeepBoard(const Board& board) {
  // The member buffer is reused from one write to the next, which saves allocating for each score.
  WriteKeptBoard(board.season, board.rows, text_);
  context_->KeepText(board.key, text_);
}

LeaderboardScore LeaderboardsService::Present(const KeptRow& row, int32_t rank, bool includeMetadata) {
  return {row.playerId, row.playerName, rank, row.score, row.updatedUtcMs, includeMetadata ? row.metadata : std::string()};
}

void LeaderboardsService::ResetBoard(const std::string& boardId) {
  const BoardSettings settings = SettingsOf(boardId).value_or(BoardSettings{});
  if (settings.resetIntervalMs > 0) return;  // the schedule decides
  Board& board = KeptBoard(boardId);
  // The next number is kept with the board, so it still holds when the board is read back later.
  Seed(boardId, board, board.season + 1, context_->NowUtcMs(), settings.rivalCount);
}

// Skips Answer, so it neither counts as a call nor needs a sign-in, but it can still seed the
// board and write it to the store. Ranks start at 0.
std::vector<LeaderboardScore> LeaderboardsService::Rows(const std::string& boardId) {
  std::vector<LeaderboardScore> scores;
  const std::vector<KeptRow>& rows = LoadBoard(boardId).rows;
  for (size_t i = 0; i < rows.size(); ++i) scores.push_back(Present(rows[i], static_cast<int32_t>(i), true));
  return scores;
}

engine::Task<LeaderboardVersions> LeaderboardsService::GetVersionsAsync(std::string boardId, int32_t limit,
                                                                        engine::CancellationToken token) {
  // Holds the service alive while the call is suspended, even if its owner lets go of it.
  auto self = shared_from_this();
  auto answer = Answer(LeaderboardsCall::Versions, boardId, std::move(token));
  co_await answer;
  if (limit < 1 || limit > kMaxPage)
    throw LeaderboardsException(LeaderboardsErrorReason::InvalidArgument, "The page limit is out of range");
  // There are settings to dereference because Answer ends with RequireAccess, which throws for a
  // board without them.
  const Season season = CurrentSeason(boardId, *SettingsOf(boardId));
  co_return LeaderboardVersions{VersionId(season.number), season.nextResetUtcMs};
}

engine::Task<LeaderboardScoresPage> LeaderboardsService::GetScoresAsync(std::string boardId, int32_t offset, int32_t limit,
                                                                        bool includeMetadata, engine::CancellationToken token) {
  auto self = shared_from_this();
  auto answer = Answer(LeaderboardsCall::Scores, boardId, std::move(token));
  co_await answer;
  if (offset < 0 || limit < 1 || limit > kMaxPage)
    throw LeaderboardsException(LeaderboardsErrorReason::InvalidPage, "The page is out of range");
  LeaderboardScoresPage page;
  page.offset = offset;
  page.limit = limit;
  // A scripted page is given out as it is: the offset, limit and metadata choice do not filter it,
  // and its own size becomes the total.
  if (!queued_pages_.empty()) {
    page.results = std::move(queued_pages_.front());
    queued_pages_.pop_front();
    page.total = static_cast<int32_t>(page.results.size());
    co_return page;
  }
  const std::vector<KeptRow>& rows = LoadBoard(boardId).rows;
  page.total = static_cast<int32_t>(rows.size());
  // Comparing the distance from the offset avoids offset + limit, which could overflow for a huge
  // offset. With 25 rows, offset 20 and limit 10 give ranks 20 to 24; an offset past the end gives
  // an empty page with the true total.
  for (int32_t i = offset; i < page.total && i - offset < limit; ++i)
    page.results.push_back(Present(rows[static_cast<size_t>(i)], i, includeMetadata));
  co_return page;
}

engine::Task<std::vector<LeaderboardScore>> LeaderboardsService::GetPlayerRangeAsync(std::string boardId, int32_t rangeLimit,
                                                                                     bool includeMetadata,
                                                                                     engine::CancellationToken token) {
  auto self = shared_from_this();
  auto answer = Answer(LeaderboardsCall::PlayerRange, boardId, std::move(token));
  co_await answer;
  // Unlike a page limit, 0 is allowed and gives the player's row alone.
  if (rangeLimit < 0 || rangeLimit > kMaxPage)
    throw LeaderboardsException(LeaderboardsErrorReason::InvalidArgument, "The range limit is out of range");
  const std::vector<KeptRow>& rows = LoadBoard(boardId).rows;
  const auto mine = std::find_if(rows.begin(), rows.end(),
                                 [&](const KeptRow& row) { return row.playerId == authentication_->PlayerId(); });
  if (mine == rows.end())
    throw LeaderboardsException(LeaderboardsErrorReason::ScoreSubmissionRequired, "The player has no score on this board");
  const int64_t at = mine - rows.begin();
  // The range is cut at the ends of the board and not filled up on the other side: at rank 1 of 10
  // rows, a limit of 3 gives ranks 0 to 4.
  const int64_t first = std::max<int64_t>(0, at - rangeLimit);
  const int64_t last = std::min<int64_t>(static_cast<int64_t>(rows.size()) - 1, at + rangeLimit);
  std::vector<LeaderboardScore> range;
  for (int64_t i = first; i <= last; ++i)
    range.push_back(Present(rows[static_cast<size_t>(i)], static_cast<int32_t>(i), includeMetadata));
  co_return range;
}

engine::Task<LeaderboardScore> LeaderboardsService::AddPlayerScoreAsync(std::string boardId, double score,
                                                                        ScoreMetadata metadata,
                                                                        engine::CancellationToken token) {
  auto self = shared_from_this();
  auto answer = Answer(LeaderboardsCall::AddScore, boardId, std::move(token));
  co_await answer;
  // Infinity and NaN are kept out of the rows, as NaN would upset their order and JSON can hold
  // neither.
  if (!std::isfinite(score)) throw LeaderboardsException(LeaderboardsErrorReason::ScoreOutOfRange, "The score is not a number");
  Board& board = LoadBoard(boardId);
  std::vector<KeptRow>& rows = board.rows;
  const std::string& playerId = authentication_->PlayerId();
  auto mine = std::find_if(rows.begin(), rows.end(), [&](const KeptRow& row) { return row.playerId == playerId; });
  if (mine == rows.end()) {
    rows.push_back({playerId, std::nullopt, 0, 0, ""});
    // Taken anew from the end, because push_back may have moved the rows and left the old iterator
    // invalid.
    mine = rows.end() - 1;
  }
  mine->playerName = authentication_->PlayerName();
  // The latest score replaces the old one even when it is lower, so the row can also move down.
  mine->score = score;
  mine->updatedUtcMs = context_->NowUtcMs();
  WriteMetadataText(metadata, mine->metadata);
  // Moving the row leaves mine pointing at whatever now stands there; from here on the player's
  // row is rows[rank].
  const size_t rank = MoveToRank(rows, static_cast<size_t>(mine - rows.begin()));
  KeepBoard(board);
  // The record keeps the metadata's text, not the map, so that the map's node goes back for the next score.
  submissions_.push_back({std::move(boardId), score, rows[rank].metadata});
  co_return Present(rows[rank], static_cast<int32_t>(rank), true);
}

}  // namespace tovak::sdk::gameservices
