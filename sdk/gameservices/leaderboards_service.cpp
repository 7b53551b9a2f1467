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

std::string MetadataText(const std::map<std::string, std::string>& metadata) {
  if (metadata.empty()) return "";
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [key, value] : metadata) object[key] = value;
  return object.dump();
}

}  // namespace

LeaderboardsService::LeaderboardsService(std::shared_ptr<ServiceContext> context,
                                         std::shared_ptr<AuthenticationService> authentication)
    : context_(std::move(context)), authentication_(std::move(authentication)) {}

void LeaderboardsService::FailNextCalls(int count, LeaderboardsFailure failure) {
  failing_calls_ = std::max(count, 0);
  failing_with_ = failure;
}

int LeaderboardsService::CallCount(LeaderboardsCall call) const {
  const auto it = calls_.find(static_cast<int>(call));
  return it == calls_.end() ? 0 : it->second;
}

engine::Task<void> LeaderboardsService::Answer(LeaderboardsCall call, std::string boardId, engine::CancellationToken token) {
  ++calls_[static_cast<int>(call)];
  std::optional<LeaderboardsFailure> failure = failure_;
  if (failing_calls_ > 0) {
    --failing_calls_;
    failure = failing_with_;
  }
  const bool timesOut = failure && !failure->reason;
  bool canceled = false;
  try {
    auto wait = WaitRealtime(timesOut ? context_->TimeoutMs() : context_->AnswerDelayMs(), token);
    co_await wait;
  } catch (const engine::OperationCanceled&) {
    canceled = true;
  }
  if (canceled)
    throw RequestFailedException("The request was canceled", std::make_exception_ptr(engine::OperationCanceled()));
  if (timesOut) throw RequestFailedException("The request failed", std::make_exception_ptr(RequestTimeoutException()));
  if (failure)
    throw LeaderboardsException(*failure->reason,
                                "The leaderboards refused the request: " +
                                    std::string(LeaderboardsErrorReasonName(*failure->reason)));
  RequireAccess(boardId);
}

std::optional<BoardSettings> LeaderboardsService::SettingsOf(const std::string& boardId) const {
  if (const auto it = boards_.find(boardId); it != boards_.end()) return it->second;
  if (creates_unknown_ && !boardId.empty()) return BoardSettings{};
  return std::nullopt;
}

void LeaderboardsService::RequireAccess(const std::string& boardId) const {
  if (!authentication_->IsSignedIn())
    throw LeaderboardsException(LeaderboardsErrorReason::AccessTokenMissing, "No player is signed in");
  if (!SettingsOf(boardId))
    throw LeaderboardsException(LeaderboardsErrorReason::LeaderboardNotFound, "No leaderboard '" + boardId + "'");
}

LeaderboardsService::Season LeaderboardsService::CurrentSeason(const std::string& boardId,
                                                               const BoardSettings& settings) const {
  Season season;
  if (settings.resetIntervalMs > 0) {
    const int64_t period = std::max<int64_t>(context_->NowUtcMs(), 0) / settings.resetIntervalMs;
    season.number = period + 1;
    season.nextResetUtcMs = (period + 1) * settings.resetIntervalMs;
    return season;
  }
  const nlohmann::json kept = context_->ReadKept(KeyOf(boardId));
  if (kept.is_object() && kept.contains("season") && kept["season"].is_number_integer())
    season.number = std::max<int64_t>(kept["season"].get<int64_t>(), 1);
  return season;
}

void LeaderboardsService::KeepRows(const std::string& boardId, int64_t season, const std::vector<Row>& rows) {
  nlohmann::json list = nlohmann::json::array();
  for (const Row& row : rows) {
    nlohmann::json entry = {{"player_id", row.playerId}, {"score", row.score}, {"updated_ms", row.updatedUtcMs},
                            {"metadata", row.metadata}};
    if (row.playerName) entry["player_name"] = *row.playerName;
    list.push_back(std::move(entry));
  }
  context_->Keep(KeyOf(boardId), {{"season", season}, {"rows", list}});
}

std::vector<LeaderboardsService::Row> LeaderboardsService::LoadRows(const std::string& boardId) {
  const BoardSettings settings = SettingsOf(boardId).value_or(BoardSettings{});
  const Season season = CurrentSeason(boardId, settings);
  const nlohmann::json kept = context_->ReadKept(KeyOf(boardId));
  std::vector<Row> rows;
  const bool sameSeason = kept.is_object() && kept.contains("season") && kept["season"].is_number_integer() &&
                          kept["season"].get<int64_t>() == season.number && kept.contains("rows") && kept["rows"].is_array();
  if (sameSeason) {
    for (const nlohmann::json& entry : kept["rows"]) {
      if (!entry.is_object() || KeptText(entry, "player_id").empty()) continue;
      Row row;
      row.playerId = KeptText(entry, "player_id");
      if (const auto name = entry.find("player_name"); name != entry.end() && name->is_string())
        row.playerName = name->get<std::string>();
      if (const auto score = entry.find("score"); score != entry.end() && score->is_number()) row.score = score->get<double>();
      if (const auto updated = entry.find("updated_ms"); updated != entry.end() && updated->is_number_integer())
        row.updatedUtcMs = updated->get<int64_t>();
      row.metadata = KeptText(entry, "metadata");
      rows.push_back(std::move(row));
    }
  } else {
    const int64_t startedMs = settings.resetIntervalMs > 0 ? (season.number - 1) * settings.resetIntervalMs : context_->NowUtcMs();
    for (const Rival& rival : SeedRivals(boardId, season.number, settings.rivalCount))
      rows.push_back({rival.playerId, rival.playerName, rival.score, startedMs, MetadataText({{"flag", rival.flag}})});
    KeepRows(boardId, season.number, rows);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.updatedUtcMs != b.updatedUtcMs) return a.updatedUtcMs < b.updatedUtcMs;
    return a.playerId < b.playerId;
  });
  return rows;
}

LeaderboardScore LeaderboardsService::Present(const Row& row, int32_t rank, bool includeMetadata) {
  return {row.playerId, row.playerName, rank, row.score, row.updatedUtcMs, includeMetadata ? row.metadata : std::string()};
}

void LeaderboardsService::ResetBoard(const std::string& boardId) {
  const BoardSettings settings = SettingsOf(boardId).value_or(BoardSettings{});
  if (settings.resetIntervalMs > 0) return;  // the schedule decides
  const int64_t next = CurrentSeason(boardId, settings).number + 1;
  std::vector<Row> rows;
  for (const Rival& rival : SeedRivals(boardId, next, settings.rivalCount))
    rows.push_back({rival.playerId, rival.playerName, rival.score, context_->NowUtcMs(), MetadataText({{"flag", rival.flag}})});
  KeepRows(boardId, next, rows);
}

std::vector<LeaderboardScore> LeaderboardsService::Rows(const std::string& boardId) {
  std::vector<LeaderboardScore> scores;
  const std::vector<Row> rows = LoadRows(boardId);
  for (size_t i = 0; i < rows.size(); ++i) scores.push_back(Present(rows[i], static_cast<int32_t>(i), true));
  return scores;
}

engine::Task<LeaderboardVersions> LeaderboardsService::GetVersionsAsync(std::string boardId, int32_t limit,
                                                                        engine::CancellationToken token) {
  auto self = shared_from_this();
  auto answer = Answer(LeaderboardsCall::Versions, boardId, std::move(token));
  co_await answer;
  if (limit < 1 || limit > kMaxPage)
    throw LeaderboardsException(LeaderboardsErrorReason::InvalidArgument, "The page limit is out of range");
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
  if (!queued_pages_.empty()) {
    page.results = std::move(queued_pages_.front());
    queued_pages_.pop_front();
    page.total = static_cast<int32_t>(page.results.size());
    co_return page;
  }
  const std::vector<Row> rows = LoadRows(boardId);
  page.total = static_cast<int32_t>(rows.size());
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
  if (rangeLimit < 0 || rangeLimit > kMaxPage)
    throw LeaderboardsException(LeaderboardsErrorReason::InvalidArgument, "The range limit is out of range");
  const std::vector<Row> rows = LoadRows(boardId);
  const auto mine = std::find_if(rows.begin(), rows.end(),
                                 [&](const Row& row) { return row.playerId == authentication_->PlayerId(); });
  if (mine == rows.end())
    throw LeaderboardsException(LeaderboardsErrorReason::ScoreSubmissionRequired, "The player has no score on this board");
  const int64_t at = mine - rows.begin();
  const int64_t first = std::max<int64_t>(0, at - rangeLimit);
  const int64_t last = std::min<int64_t>(static_cast<int64_t>(rows.size()) - 1, at + rangeLimit);
  std::vector<LeaderboardScore> range;
  for (int64_t i = first; i <= last; ++i)
    range.push_back(Present(rows[static_cast<size_t>(i)], static_cast<int32_t>(i), includeMetadata));
  co_return range;
}

engine::Task<LeaderboardScore> LeaderboardsService::AddPlayerScoreAsync(std::string boardId, double score,
                                                                        std::map<std::string, std::string> metadata,
                                                                        engine::CancellationToken token) {
  auto self = shared_from_this();
  auto answer = Answer(LeaderboardsCall::AddScore, boardId, std::move(token));
  co_await answer;
  if (!std::isfinite(score)) throw LeaderboardsException(LeaderboardsErrorReason::ScoreOutOfRange, "The score is not a number");
  std::vector<Row> rows = LoadRows(boardId);
  const std::string playerId = authentication_->PlayerId();
  auto mine = std::find_if(rows.begin(), rows.end(), [&](const Row& row) { return row.playerId == playerId; });
  if (mine == rows.end()) {
    rows.push_back({playerId, std::nullopt, 0, 0, ""});
    mine = rows.end() - 1;
  }
  mine->playerName = authentication_->PlayerName();
  mine->score = score;
  mine->updatedUtcMs = context_->NowUtcMs();
  mine->metadata = MetadataText(metadata);
  const BoardSettings settings = *SettingsOf(boardId);
  KeepRows(boardId, CurrentSeason(boardId, settings).number, rows);
  submissions_.push_back({boardId, score, std::move(metadata)});
  const std::vector<LeaderboardScore> ranked = Rows(boardId);
  for (const LeaderboardScore& row : ranked)
    if (row.playerId == playerId) co_return row;
  co_return LeaderboardScore{};
}

}  // namespace tovak::sdk::gameservices
