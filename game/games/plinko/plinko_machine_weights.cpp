/*
 * Chooses the weights that landing slots are drawn from, and fills in key, weights, allowance and
 * batch size together so that they belong to one choice. ChooseInto takes the board's own segment
 * for the play count, or weights shaped like a binomial row when the board has none. Choose and
 * KeyFor wrap the in-place forms, which spare a repeated caller new allocations. No state is kept
 * between calls: the result follows from the arguments alone.
 */
#include "game/games/plinko/plinko_machine_weights.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <cmath>
#include <stdexcept>

namespace tovak::game {

std::string PlinkoLandingWeights::KeyFor(int32_t boardIndex, int32_t riskIndex) {
  std::string key;
  WriteKey(key, boardIndex, riskIndex);
  return key;
}

void PlinkoLandingWeights::WriteKey(std::string& key, int32_t boardIndex, int32_t riskIndex) {
  // Each number is written into its own buffer, large enough for any int32_t with its sign.
  char board[std::numeric_limits<int32_t>::digits10 + 3];
  char risk[std::numeric_limits<int32_t>::digits10 + 3];
  // digits10 is 9 for int32_t, so each buffer has 12 characters while the longest value,
  // -2147483648, takes 11. The conversion can't run out of room, so its error code is not read.
  char* boardEnd = std::to_chars(std::begin(board), std::end(board), boardIndex).ptr;
  char* riskEnd = std::to_chars(std::begin(risk), std::end(risk), riskIndex).ptr;
  key.assign("pb_");
  key.append(board, boardEnd);
  key.push_back('_');
  key.append(risk, riskEnd);
}

// A missing list and an empty one mean the same: the built-in weights apply.
bool PlinkoLandingWeights::HasWinPercentages(const PlinkoBoardModel& board) {
  return board.WinPercentages && !board.WinPercentages->empty();
}

std::optional<PlinkoLandingWeights> PlinkoLandingWeights::Choose(const PlinkoBoardModel& board, int32_t boardIndex,
                                                                 int32_t riskIndex, int32_t rowCount,
                                                                 int64_t totalPlayCount) {
  PlinkoLandingWeights chosen;
  if (!ChooseInto(board, boardIndex, riskIndex, rowCount, totalPlayCount, chosen)) return std::nullopt;
  return chosen;
}

bool PlinkoLandingWeights::ChooseInto(const PlinkoBoardModel& board, int32_t boardIndex, int32_t riskIndex,
                                      int32_t rowCount, int64_t totalPlayCount, PlinkoLandingWeights& chosen) {
  if (!HasWinPercentages(board)) {
    WriteKey(chosen.key, -1, -1);
    chosen.weights.clear();
    // There is one slot more than peg rows: 8 rows give 9 weights.
    for (double weight : GetProbabilities(rowCount + 1)) chosen.weights.push_back(static_cast<float>(weight));
    chosen.allowance = kUnlimitedAllowance;
    chosen.sampleCount = kMaxSampleCount;
    return true;
  }

  // The segment with the largest min_play_count not above the count (the first of equals), and the
  // smallest min_play_count above it, where the next segment starts.
  const SlotProbability* segment = nullptr;
  const SlotProbability* next = nullptr;
  // One pass in any order is enough. With segments at 100, 0 and 500 and a count of 150, segment
  // ends at 100 and next at 500. The strict comparisons keep the first of equals.
  for (const SlotProbability& candidate : *board.WinPercentages) {
    if (candidate.MinPlayCount <= totalPlayCount) {
      if (!segment || candidate.MinPlayCount > segment->MinPlayCount) segment = &candidate;
    } else if (!next || candidate.MinPlayCount < next->MinPlayCount) {
      next = &candidate;
    }
  }
  if (!segment) return false;
  if (!segment->Probabilities || riskIndex < 0 || static_cast<size_t>(riskIndex) >= segment->Probabilities->size())
    return false;

  // At least 1, because next starts strictly above the count: 500 - 150 = 350. The last segment
  // has no end.
  chosen.allowance = next ? static_cast<int64_t>(next->MinPlayCount) - totalPlayCount : kUnlimitedAllowance;
  WriteKey(chosen.key, boardIndex, riskIndex);
  const std::vector<float>& weights = (*segment->Probabilities)[static_cast<size_t>(riskIndex)];
  chosen.weights.assign(weights.begin(), weights.end());
  // Held between 10 and 1000: an allowance of 5 gives 10, 350 stays, 4990 gives 1000. The minimum
  // is taken before the cast, so the unlimited allowance never has to fit an int32_t.
  chosen.sampleCount = chosen.allowance < kMinSampleCount
                           ? kMinSampleCount
                           : static_cast<int32_t>(std::min(static_cast<float>(chosen.allowance),
                                                           static_cast<float>(kMaxSampleCount)));
  return true;
}

// Works with logarithms because factorials soon outgrow a double. For n = 3 the row 1, 2, 1 to the
// power 0.75 is 1, 1.68, 1, which becomes about 0.272, 0.457, 0.272.
std::vector<double> PlinkoLandingWeights::GetProbabilities(int32_t n, double alpha) {
  if (n < 1) throw std::out_of_range("n must be positive");
  // ln(k!) for k = 0 .. n - 1
  std::vector<double> logFactorial(static_cast<size_t>(n), 0.0);
  for (int32_t k = 2; k < n; ++k) logFactorial[k] = logFactorial[k - 1] + std::log(static_cast<double>(k));
  std::vector<double> scaled(static_cast<size_t>(n));
  const double top = logFactorial[n - 1];
  for (int32_t i = 0; i < n; ++i) scaled[i] = alpha * (top - logFactorial[i] - logFactorial[n - 1 - i]);
  const double largest = *std::max_element(scaled.begin(), scaled.end());
  double sum = 0;
  for (double& value : scaled) {
    // Taking off the largest exponent makes the biggest term exp(0) = 1, so nothing overflows and
    // the sum to divide by is at least 1.
    value = std::exp(value - largest);
    sum += value;
  }
  for (double& value : scaled) value /= sum;
  return scaled;
}

}  // namespace tovak::game
