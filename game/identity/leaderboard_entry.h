#pragma once
// The records of one online leaderboard as the game sees them: a row, the outcome of a score submission
// and the board's current season.

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "game/foundation/persistence/json_converters.h"
#include "game/foundation/text/date_utils.h"

namespace tovak::game {

// A date-time as its exact round-trip text ("2024-05-06T03:04:05.0000000Z").
struct DateTimeTextConverter {
  void WriteJson(OrderedJson& out, const DateTime& value) const;
  // std::invalid_argument for anything but that text.
  DateTime ReadJson(const nlohmann::json& in) const;
};

struct LeaderboardEntry {
  std::string PlayerId;
  std::string PlayerName;  // without the service's number-sign suffix
  double Score = 0;
  int32_t Rank = 0;  // as the service reports it; -1 in the placeholder row
  DateTime LastUpdated;
  std::map<std::string, std::string> Metadata;  // "flag": the lower-case country code
  bool IsCurrentPlayer = false;

  static auto JsonFields() {
    return std::tuple{JsonField("player_id", &LeaderboardEntry::PlayerId),
                      JsonField("player_name", &LeaderboardEntry::PlayerName),
                      JsonField("score", &LeaderboardEntry::Score),
                      JsonField("rank", &LeaderboardEntry::Rank),
                      JsonField("last_updated", &LeaderboardEntry::LastUpdated, DateTimeTextConverter()),
                      JsonField("metadata", &LeaderboardEntry::Metadata),
                      JsonField("is_current_player", &LeaderboardEntry::IsCurrentPlayer)};
  }
};

struct LeaderboardSubmissionResult {
  bool Success = false;
  int32_t NewRank = 0;       // success only
  std::string ErrorMessage;  // failure only

  static auto JsonFields() {
    return std::tuple{JsonField("success", &LeaderboardSubmissionResult::Success),
                      JsonField("new_rank", &LeaderboardSubmissionResult::NewRank),
                      JsonField("error", &LeaderboardSubmissionResult::ErrorMessage)};
  }
};

struct LeaderboardVersions {
  std::string CurrentVersionId;
  DateTime NextReset;  // the minimum date-time when the board does not reset
};

}  // namespace tovak::game
