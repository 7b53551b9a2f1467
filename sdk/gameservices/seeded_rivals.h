#pragma once
// The rivals a leaderboard season starts with: the same board and season always give the same rivals
// (ids, names with the service's number-sign suffix, whole-gem scores and a country flag), so a person
// sees familiar names across runs.

#include <cstdint>
#include <string>
#include <vector>

namespace tovak::sdk::gameservices {

struct Rival {
  std::string playerId;
  std::string playerName;
  double score = 0;
  std::string flag;  // lower-case country code
};

std::vector<Rival> SeedRivals(const std::string& boardId, int64_t season, int32_t count);

}  // namespace tovak::sdk::gameservices
