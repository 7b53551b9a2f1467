/*
 * Makes the rivals of a season from nothing but the board id and season number, with no clock or
 * stored state. The two are hashed into a generator state, and successive draws from it pick
 * names, suffixes, scores and flags.
 */
#include "sdk/gameservices/seeded_rivals.h"

#include <array>
#include <cmath>
#include <string_view>

namespace tovak::sdk::gameservices {
namespace {

constexpr std::array<std::string_view, 12> kNames{"Mira", "Jonas", "Elif", "Tariq", "Nadia", "Oskar",
                                                  "Lena", "Kostas", "Priya", "Mateo", "Yuki", "Aylin"};
constexpr std::array<std::string_view, 8> kFlags{"de", "tr", "us", "gr", "br", "jp", "fr", "es"};

uint64_t Fnv1a(std::string_view text) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// splitmix64: small, and the same sequence on every machine.
uint64_t Next(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

std::vector<Rival> SeedRivals(const std::string& boardId, int64_t season, int32_t count) {
  // The separator keeps pairs apart: board "a1" in season 2 and board "a" in season 12 would
  // otherwise both hash "a12".
  uint64_t state = Fnv1a(boardId + "#" + std::to_string(season));
  std::vector<Rival> rivals;
  for (int32_t i = 0; i < count; ++i) {
    Rival rival;
    rival.playerId = "rival-" + std::to_string(i + 1);
    rival.playerName = std::string(kNames[Next(state) % kNames.size()]) + "#" + std::to_string(1000 + Next(state) % 9000);
    // The draw is 0 to 23999, so scores run from 300 to 24299. Rows come out in draw order, not
    // ranked.
    rival.score = std::round(300.0 + static_cast<double>(Next(state) % 24000));
    rival.flag = std::string(kFlags[Next(state) % kFlags.size()]);
    rivals.push_back(std::move(rival));
  }
  return rivals;
}

}  // namespace tovak::sdk::gameservices
