#pragma once
// A leaderboard season as the services keep it: its rows and their text under "leaderboard.<board id>",
// {"rows":[{"metadata":..,"player_id":..,"player_name":..,"score":..,"updated_ms":..}],"season":n} with
// the members in that order ("player_name" only when the player has a name). The text is written into
// a buffer the caller reuses, so keeping a board that changed allocates nothing once the buffer is big
// enough.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/async/small_block_allocator.h"

namespace tovak::sdk::gameservices {

// A score's metadata: texts by name. NOTE: its nodes come from the small blocks, as a round's score
// carries a fresh one that is freed once the score is kept; the next round's takes the same node again.
using ScoreMetadata = std::map<std::string, std::string, std::less<std::string>,
                               engine::SmallBlockAllocator<std::pair<const std::string, std::string>>>;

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
void WriteMetadataText(const ScoreMetadata& metadata, std::string& out);

// Replaces `out` with the board's text.
void WriteKeptBoard(int64_t season, const std::vector<KeptRow>& rows, std::string& out);

}  // namespace tovak::sdk::gameservices
