/*
 * Failure reasons are turned into option texts and back through a single table, with the time-out
 * handled beside it because it is a failure without a reason.
 */
#include "sdk/gameservices/gameservices_errors.h"

#include <array>
#include <utility>

namespace tovak::sdk::gameservices {
namespace {

using Reason = LeaderboardsErrorReason;

// Naming, parsing and the list of choices all read this table, so a new reason needs a row here
// and a larger array size. A size raised without a row would add a nameless second entry for
// Unknown.
constexpr std::array<std::pair<Reason, std::string_view>, 19> kReasonNames{{
    {Reason::Unknown, "unknown"},
    {Reason::NetworkError, "network-error"},
    {Reason::InvalidArgument, "invalid-argument"},
    {Reason::PlayerIdMissing, "player-id-missing"},
    {Reason::AccessTokenMissing, "access-token-missing"},
    {Reason::Unauthorized, "unauthorized"},
    {Reason::Forbidden, "forbidden"},
    {Reason::ServiceUnavailable, "service-unavailable"},
    {Reason::TooManyRequests, "too-many-requests"},
    {Reason::EntryNotFound, "entry-not-found"},
    {Reason::LeaderboardNotFound, "leaderboard-not-found"},
    {Reason::VersionNotFound, "version-not-found"},
    {Reason::ScoreOutOfRange, "score-out-of-range"},
    {Reason::InvalidMetadata, "invalid-metadata"},
    {Reason::MetadataTooLarge, "metadata-too-large"},
    {Reason::Conflict, "conflict"},
    {Reason::BoardLocked, "board-locked"},
    {Reason::InvalidPage, "invalid-page"},
    {Reason::ScoreSubmissionRequired, "score-submission-required"},
}};

constexpr std::string_view kTimeoutName = "timeout";

}  // namespace

std::string_view LeaderboardsErrorReasonName(LeaderboardsErrorReason reason) {
  for (const auto& [candidate, name] : kReasonNames)
    if (candidate == reason) return name;
  // Reached only by a number that has no row, such as a cast 19; its name then reads back as
  // Unknown.
  return "unknown";
}

std::optional<LeaderboardsErrorReason> ParseLeaderboardsErrorReason(std::string_view name) {
  for (const auto& [reason, candidate] : kReasonNames)
    if (candidate == name) return reason;
  return std::nullopt;
}

std::optional<LeaderboardsFailure> ParseLeaderboardsFailure(std::string_view name) {
  // Tested first, as the table has no row for it; the match is exact, so "Timeout" is refused.
  if (name == kTimeoutName) return LeaderboardsFailure::Timeout();
  if (const auto reason = ParseLeaderboardsErrorReason(name)) return LeaderboardsFailure::Because(*reason);
  return std::nullopt;
}

std::string_view LeaderboardsFailureName(const LeaderboardsFailure& failure) {
  return failure.reason ? LeaderboardsErrorReasonName(*failure.reason) : kTimeoutName;
}

std::string LeaderboardsFailureChoices() {
  std::string choices(kTimeoutName);
  for (const auto& [reason, name] : kReasonNames) {
    // The text already starts with the time-out's name, so a bar before each reason leaves none at
    // the end.
    choices += '|';
    choices += name;
  }
  return choices;
}

}  // namespace tovak::sdk::gameservices
