/*
 * Turns one online board's rows, versions and submissions into the game's own records. Row reads
 * and submissions first pass through EnsureInitialized, which saves the signed-in player's id;
 * that id later marks the player's row and fills the placeholder. FetchPlayers reads the top rows
 * through GetScoresAsync and, when the player is not among them, the surrounding rows through
 * GetPlayerRangeAsync; both hand their read to ReadEntries. Failures of the online calls go to
 * HandleExceptions, which decides whether the crash reporter hears of them, and then become a
 * placeholder row, a failed result or an empty optional.
 */
#include "game/identity/leaderboard_service.h"

#include <algorithm>
#include <regex>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "engine/async/awaitables.h"
#include "engine/core/debug.h"
#include "game/foundation/persistence/dict_json_utils.h"
#include "sdk/crash/crash_reporter.h"

namespace tovak::game {
namespace {

namespace gs = sdk::gameservices;

constexpr int32_t kVersionsPageLimit = 2;
constexpr std::string_view kNotSignedIn =
    "Cloud Leaderboard requires Cloud Authentication. Please sign in via Cloud Authentication before using the "
    "leaderboard service.";

// Needs a non-null exception, since rethrowing a null one is undefined; SetPlayerScoreAsync checks
// for that before it calls.
std::string MessageOf(const std::exception_ptr& exception) {
  try {
    std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown error";
  }
}

// Adapts a page read to the plain vector task that ReadEntries takes. A failure of the page read
// surfaces when this task is awaited, which puts it inside the try block of ReadEntries.
engine::Task<std::vector<gs::LeaderboardScore>> RowsOf(engine::Task<gs::LeaderboardScoresPage> read) {
  const gs::LeaderboardScoresPage page = co_await read;
  co_return page.results;
}

bool IsTimeoutOrCancellation(const std::exception_ptr& inner) {
  // A failed request may carry no inner exception, and rethrowing null is undefined. Without a
  // cause it counts as neither kind, so HandleExceptions reports it.
  if (!inner) return false;
  try {
    std::rethrow_exception(inner);
  } catch (const gs::RequestTimeoutException&) {
    return true;
  } catch (const engine::OperationCanceled&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

// ---- factory ----

LeaderboardServiceFactory& LeaderboardServiceFactory::Instance() {
  static LeaderboardServiceFactory factory;
  return factory;
}

std::shared_ptr<ILeaderboardService> LeaderboardServiceFactory::CreateService(LeaderboardServiceType serviceType,
                                                                              std::optional<std::string> defaultLeaderboardId) {
  if (serviceType == LeaderboardServiceType::GameServices)
    return std::make_shared<GameServicesLeaderboardService>(std::move(defaultLeaderboardId));
  // The cast makes the enum's number printable: a type of 3 ends the message with "Actual value
  // was 3."
  throw std::out_of_range("Unsupported leaderboard service type (Parameter 'serviceType')\nActual value was " +
                          std::to_string(static_cast<int32_t>(serviceType)) + ".");
}

// ---- service ----

GameServicesLeaderboardService::GameServicesLeaderboardService(std::optional<std::string> boardId) {
  if (!boardId) throw std::invalid_argument("Value cannot be null. (Parameter 'boardId')");
  board_id_ = std::move(*boardId);
}

// The default instance must exist before any online call is made here. It is looked up anew each
// time, so the object keeps no reference to it.
gs::GameServices& GameServicesLeaderboardService::Services() { return *gs::GameServices::DefaultInstance(); }

const std::vector<gs::LeaderboardsErrorReason>& GameServicesLeaderboardService::ExpectedLeaderboardExceptions() {
  static const std::vector<gs::LeaderboardsErrorReason> expected{
      gs::LeaderboardsErrorReason::PlayerIdMissing, gs::LeaderboardsErrorReason::AccessTokenMissing,
      gs::LeaderboardsErrorReason::ScoreSubmissionRequired, gs::LeaderboardsErrorReason::LeaderboardNotFound};
  return expected;
}

// Works in two passes. The first rethrows the exception to sort it by type and returns early for
// an expected reason or for a failed request caused by a time-out or cancellation. Whatever falls
// through, such as ServiceUnavailable or a plain runtime_error, is rethrown in the second pass,
// because the reporter needs it as a std::exception. The outer try keeps a std::exception thrown
// by the reporter from replacing the failure being handled.
void GameServicesLeaderboardService::HandleExceptions(const std::exception_ptr& exception) {
  if (!exception) return;
  try {
    std::rethrow_exception(exception);
  } catch (const gs::LeaderboardsException& e) {
    const auto& expected = ExpectedLeaderboardExceptions();
    if (std::find(expected.begin(), expected.end(), e.Reason()) != expected.end()) return;
  } catch (const gs::RequestFailedException& e) {
    if (IsTimeoutOrCancellation(e.Inner())) return;
  } catch (...) {
  }
  try {
    try {
      std::rethrow_exception(exception);
    } catch (const std::exception& e) {
      sdk::crash::CrashReporter::DefaultInstance()->RecordException(e);
    } catch (...) {
      sdk::crash::CrashReporter::DefaultInstance()->RecordException(std::runtime_error("Unknown error"));
    }
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(std::string("Leaderboard: the crash reporter refused a record: ") + e.what());
  }
}

engine::Task<ILeaderboardService*> GameServicesLeaderboardService::InitializeAsync(engine::CancellationToken token) {
  // The coroutine frame holds this reference, so the service outlives its suspensions even if the
  // owner lets go. It requires the service to be owned by a shared_ptr; the other coroutines here
  // that do the same have the same need.
  auto self = shared_from_this();
  if (is_initialized_) co_return this;
  std::exception_ptr failure;
  try {
    gs::AuthenticationService& auth = Services().Authentication();
    if (!auth.IsSignedIn()) {
      engine::Debug::LogError(kNotSignedIn);
      // is_initialized_ stays false, so the next call that needs the service tries again and can
      // succeed once the player has signed in.
      co_return this;
    }
    player_id_ = auth.PlayerId();
    // Set before the frame wait, so a second caller arriving during that frame returns at once.
    // The player id must already be stored by then, as that caller may go on to compare rows with
    // it.
    is_initialized_ = true;
    auto yield = engine::NextFrame(token);
    co_await yield;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    HandleExceptions(failure);
    std::rethrow_exception(failure);
  }
  co_return this;
}

// An exception from InitializeAsync passes through to the awaiting method, whose own handling
// starts later. It therefore ends FetchPlayers or SetPlayerScoreAsync as an exception, not as a
// placeholder or a failed result.
engine::Task<void> GameServicesLeaderboardService::EnsureInitialized(engine::CancellationToken token) {
  if (is_initialized_) co_return;
  auto init = InitializeAsync(std::move(token));
  co_await init;  // NOTE: not examined; calls without a signed-in player fail with an expected reason
}

engine::Task<std::optional<LeaderboardVersions>> GameServicesLeaderboardService::GetLeaderboardVersions() {
  auto self = shared_from_this();
  std::exception_ptr failure;
  try {
    auto read = Services().Leaderboards().GetVersionsAsync(board_id_, kVersionsPageLimit);
    const gs::LeaderboardVersions versions = co_await read;
    // NextReset starts as the minimum date-time and keeps it when the board gives no next reset.
    LeaderboardVersions result{versions.currentVersionId, DateTime()};
    if (versions.nextResetUtcMs) result.NextReset = DateUtils::MillisecondToUtcTime(static_cast<double>(*versions.nextResetUtcMs));
    co_return result;
  } catch (...) {
    failure = std::current_exception();
  }
  HandleExceptions(failure);
  co_return std::nullopt;
}

LeaderboardEntry GameServicesLeaderboardService::ConvertServiceScoreToEntry(const gs::LeaderboardScore& row) const {
  // Cuts from the first number sign to the end: "Ann#12#3" becomes "Ann" and "#hidden" becomes an
  // empty name. The default name replaces only a missing name, not one emptied by the cut. Being
  // static, the pattern is compiled once.
  static const std::regex kSuffix("#.*$");
  LeaderboardEntry entry;
  entry.PlayerName = std::regex_replace(row.playerName.value_or(std::string(DefaultPlayerName)), kSuffix, "");
  entry.PlayerId = row.playerId;
  entry.Score = row.score;
  entry.Rank = row.rank;
  try {
    entry.LastUpdated = DateUtils::MillisecondToUtcTime(static_cast<double>(row.updatedUtcMs));
  } catch (const std::out_of_range&) {
    // an instant outside the calendar keeps the minimum date-time
  }
  if (!row.metadata.empty()) {
    const std::optional<nlohmann::json> parsed = DictJsonUtils::Parse(row.metadata);
    if (parsed && parsed->is_object()) {
      std::map<std::string, std::string> metadata;
      // Metadata is taken whole or not at all: one value that is not a string, as in {"flag":5},
      // leaves the entry's map empty even if earlier keys were fine.
      bool allTexts = true;
      for (const auto& [key, value] : parsed->items()) {
        if (!value.is_string()) {
          allTexts = false;
          break;
        }
        metadata[key] = value.get<std::string>();
      }
      if (allTexts) entry.Metadata = std::move(metadata);
    }
  }
  return entry;
}

LeaderboardEntry GameServicesLeaderboardService::CreateDefaultEntry() const {
  LeaderboardEntry entry;
  entry.PlayerId = player_id_;
  entry.PlayerName = Services().Authentication().PlayerName().value_or(std::string(DefaultPlayerName));
  entry.Score = 0;
  // No row from the top has this rank, as the tests show ranks starting at 0, so -1 tells a
  // placeholder from a placed player.
  entry.Rank = -1;
  entry.LastUpdated = DateUtils::UtcNow();
  entry.IsCurrentPlayer = true;
  return entry;
}

void GameServicesLeaderboardService::ProcessEntryResponse(const std::vector<gs::LeaderboardScore>& rows,
                                                          std::vector<LeaderboardEntry>& entries) const {
  for (const gs::LeaderboardScore& row : rows) {
    LeaderboardEntry entry = ConvertServiceScoreToEntry(row);
    // The conversion does not know the player, so the flag is set here from the id saved at
    // initialisation. FetchPlayers relies on it to decide whether a range read is needed.
    entry.IsCurrentPlayer = entry.PlayerId == player_id_;
    entries.push_back(std::move(entry));
  }
}

engine::Task<GameServicesLeaderboardService::ReadOutcome> GameServicesLeaderboardService::ReadEntries(
    engine::Task<std::vector<gs::LeaderboardScore>> read) {
  auto self = shared_from_this();
  ReadOutcome outcome;
  std::exception_ptr failure;
  try {
    const std::vector<gs::LeaderboardScore> rows = co_await read;
    ProcessEntryResponse(rows, outcome.entries);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    HandleExceptions(failure);
    // Lets GetPlayerRangeAsync tell a failed read from a successful one that brought no rows.
    outcome.failed = true;
  }
  co_return outcome;
}

engine::Task<std::vector<LeaderboardEntry>> GameServicesLeaderboardService::GetScoresAsync(int32_t limit, int32_t offset,
                                                                                          engine::CancellationToken token) {
  auto self = shared_from_this();
  auto ensure = EnsureInitialized(token);
  co_await ensure;
  // The online call takes the offset before the limit, the reverse of this method's own
  // parameters. Both are int32_t, so a swap would compile unnoticed.
  auto read = ReadEntries(RowsOf(Services().Leaderboards().GetScoresAsync(board_id_, offset, limit, true, token)));
  ReadOutcome outcome = co_await read;
  std::vector<LeaderboardEntry> entries = std::move(outcome.entries);
  if (entries.empty()) {
    // Covers an empty board and a failed read alike. The placeholder is flagged as the current
    // player, so FetchPlayers stops after it and makes no range read.
    entries.push_back(CreateDefaultEntry());
    co_return entries;
  }
  // Repeats are dropped before sorting, so the row that came first wins, not the best ranked. Rows
  // c at 2, a at 1, d at 1, c at 0 leave c at 2, and the stable sort then gives a, d, c, with the
  // tie in its original order.
  std::vector<LeaderboardEntry> unique;
  std::unordered_set<std::string> seen;
  for (LeaderboardEntry& entry : entries)
    if (seen.insert(entry.PlayerId).second) unique.push_back(std::move(entry));
  std::stable_sort(unique.begin(), unique.end(),
                   [](const LeaderboardEntry& a, const LeaderboardEntry& b) { return a.Rank < b.Rank; });
  co_return unique;
}

engine::Task<std::vector<LeaderboardEntry>> GameServicesLeaderboardService::GetPlayerRangeAsync(int32_t rangeSize,
                                                                                               engine::CancellationToken token) {
  auto self = shared_from_this();
  auto ensure = EnsureInitialized(token);
  co_await ensure;
  auto read = ReadEntries(Services().Leaderboards().GetPlayerRangeAsync(board_id_, rangeSize, true, token));
  ReadOutcome outcome = co_await read;
  if (outcome.failed) outcome.entries.push_back(CreateDefaultEntry());
  co_return std::move(outcome.entries);
}

engine::Task<std::vector<LeaderboardEntry>> GameServicesLeaderboardService::FetchPlayers(int32_t topPlayerCount,
                                                                                        int32_t rangePlayerCount,
                                                                                        engine::CancellationToken token) {
  auto self = shared_from_this();
  auto ensure = EnsureInitialized(token);
  co_await ensure;
  auto top = GetScoresAsync(topPlayerCount, 0, token);
  std::vector<LeaderboardEntry> rows = co_await top;
  if (std::any_of(rows.begin(), rows.end(), [](const LeaderboardEntry& e) { return e.IsCurrentPlayer; })) co_return rows;
  auto around = GetPlayerRangeAsync(rangePlayerCount, token);
  std::vector<LeaderboardEntry> range = co_await around;
  // A range that reaches into the top rows repeats those players: each is shown once, where the top
  // rows have it.
  std::unordered_set<std::string> shown;
  // Only ids from the top rows are collected. With ranks 0 to 4 on top and a range of 4 to 6, just
  // 5 and 6 are appended. A placeholder from a failed range read passes too, since the player was
  // not found on top.
  for (const LeaderboardEntry& entry : rows) shown.insert(entry.PlayerId);
  for (LeaderboardEntry& entry : range)
    if (!shown.count(entry.PlayerId)) rows.push_back(std::move(entry));
  co_return rows;
}

engine::Task<LeaderboardSubmissionResult> GameServicesLeaderboardService::SetPlayerScoreAsync(double score,
                                                                                            std::optional<ScoreMetadata> metadata,
                                                                                            engine::CancellationToken token) {
  auto self = shared_from_this();
  auto ensure = EnsureInitialized(token);
  co_await ensure;
  LeaderboardSubmissionResult result;
  std::exception_ptr failure;
  try {
    // Missing metadata is sent as an empty set, so the online call gets a value either way.
    auto add = Services().Leaderboards().AddPlayerScoreAsync(board_id_, score, std::move(metadata).value_or(ScoreMetadata{}), token);
    const gs::LeaderboardScore row = co_await add;
    result.Success = true;
    result.NewRank = row.rank;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    HandleExceptions(failure);
    result.Success = false;
    result.ErrorMessage = MessageOf(failure);
  }
  co_return result;
}

}  // namespace tovak::game
