#pragma once
// A leaderboard season as the services keep it: its rows and their text under "leaderboard.<board id>",
// {"rows":[{"metadata":..,"player_id":..,"player_name":..,"score":..,"updated_ms":..}],"season":n} with
// the members in that order ("player_name" only when the player has a name). The text is written into
// a buffer the caller reuses, so keeping a board that changed allocates nothing once the buffer is big
// enough.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tovak::sdk::gameservices {

struct KeptRow {
  std::string playerId;
  std::optional<std::string> playerName;
  double score = 0;
  int64_t updatedUtcMs = 0;
  std::string metadata;
};

// The board's order: a higher score first, then the earlier update, then the player id.
bool RanksBefore(const KeptRow& a, const KeptRow& b);
// Moves rows[at], whose score or time changed, to its place in rows otherwise in order; its new index.
size_t MoveToRank(std::vector<KeptRow>& rows, size_t at);

// Replaces `out` with a score's metadata as kept: a JSON object of its texts, "" when there are none.
void WriteMetadataText(const std::map<std::string, std::string>& metadata, std::string& out);

// Replaces `out` with the board's text.
void WriteKeptBoard(int64_t season, const std::vector<KeptRow>& rows, std::string& out);

}  // namespace tovak::sdk::gameservices
