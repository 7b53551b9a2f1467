#pragma once
// The landing weights of a Plinko board: which stored sampler a board and risk draw their landing slots
// from, with which weights, how many draws a batch holds and how many chips may be drawn before the
// weights are chosen again. Pure arithmetic over the configuration; any thread.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "game/games/plinko/plinko_models.h"

namespace tovak::game {

struct PlinkoLandingWeights {
  static constexpr double kDefaultAlpha = 0.75;
  static constexpr int32_t kMinSampleCount = 10;
  static constexpr int32_t kMaxSampleCount = 1000;
  static constexpr int64_t kUnlimitedAllowance = std::numeric_limits<int64_t>::max();

  std::string key;             // the sampler's store key, "pb_{board}_{risk}" or "pb_-1_-1"
  std::vector<float> weights;  // one per slot, left to right
  int64_t allowance = 0;       // chips drawn from these weights before they are chosen again
  int32_t sampleCount = 0;     // draws per batch, before the model's sample factor

  // The weights for the board at (boardIndex, riskIndex) with `rowCount` peg rows at `totalPlayCount`:
  // the play-count segment of the board's win percentages that applies (the one with the largest
  // min_play_count not above the count), else the built-in weights for rowCount + 1 slots. None when the
  // board has win percentages but no segment applies or the segment has no weights for the risk.
  // Of equal min_play_counts the first in the model's order applies.
  static std::optional<PlinkoLandingWeights> Choose(const PlinkoBoardModel& board, int32_t boardIndex, int32_t riskIndex,
                                                    int32_t rowCount, int64_t totalPlayCount);
  // The same into `chosen`, whose key and weights keep their memory; false (and `chosen` unspecified) for none.
  static bool ChooseInto(const PlinkoBoardModel& board, int32_t boardIndex, int32_t riskIndex, int32_t rowCount,
                         int64_t totalPlayCount, PlinkoLandingWeights& chosen);

  // The sampler key of a board that draws from its own win percentages; (-1, -1) for the built-in weights.
  static std::string KeyFor(int32_t boardIndex, int32_t riskIndex);
  // The same key written over `key`, which keeps its memory.
  static void WriteKey(std::string& key, int32_t boardIndex, int32_t riskIndex);
  static bool HasWinPercentages(const PlinkoBoardModel& board);

  // n weights proportional to C(n - 1, i)^alpha, summing to 1. std::out_of_range("n must be positive")
  // for n below 1.
  static std::vector<double> GetProbabilities(int32_t n, double alpha = kDefaultAlpha);
};

}  // namespace tovak::game
