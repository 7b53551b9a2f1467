#include "game/games/plinko/plinko_machine_weights.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "game/foundation/text/format.h"

namespace tovak::game {

std::string PlinkoLandingWeights::KeyFor(int32_t boardIndex, int32_t riskIndex) {
  return Format("pb_{0}_{1}", {boardIndex, riskIndex});
}

bool PlinkoLandingWeights::HasWinPercentages(const PlinkoBoardModel& board) {
  return board.WinPercentages && !board.WinPercentages->empty();
}

std::optional<PlinkoLandingWeights> PlinkoLandingWeights::Choose(const PlinkoBoardModel& board, int32_t boardIndex,
                                                                 int32_t riskIndex, int32_t rowCount,
                                                                 int64_t totalPlayCount) {
  PlinkoLandingWeights chosen;
  if (!HasWinPercentages(board)) {
    chosen.key = KeyFor(-1, -1);
    for (double weight : GetProbabilities(rowCount + 1)) chosen.weights.push_back(static_cast<float>(weight));
    chosen.allowance = kUnlimitedAllowance;
    chosen.sampleCount = kMaxSampleCount;
    return chosen;
  }

  std::vector<const SlotProbability*> ordered;
  for (const SlotProbability& segment : *board.WinPercentages) ordered.push_back(&segment);
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const SlotProbability* a, const SlotProbability* b) { return a->MinPlayCount > b->MinPlayCount; });
  const auto found = std::find_if(ordered.begin(), ordered.end(),
                                  [&](const SlotProbability* s) { return s->MinPlayCount <= totalPlayCount; });
  if (found == ordered.end()) return std::nullopt;
  const SlotProbability& segment = **found;
  if (!segment.Probabilities || riskIndex < 0 || static_cast<size_t>(riskIndex) >= segment.Probabilities->size())
    return std::nullopt;

  chosen.allowance = found == ordered.begin() ? kUnlimitedAllowance
                                              : static_cast<int64_t>((*(found - 1))->MinPlayCount) - totalPlayCount;
  chosen.key = KeyFor(boardIndex, riskIndex);
  chosen.weights = (*segment.Probabilities)[static_cast<size_t>(riskIndex)];
  chosen.sampleCount = chosen.allowance < kMinSampleCount
                           ? kMinSampleCount
                           : static_cast<int32_t>(std::min(static_cast<float>(chosen.allowance),
                                                           static_cast<float>(kMaxSampleCount)));
  return chosen;
}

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
    value = std::exp(value - largest);
    sum += value;
  }
  for (double& value : scaled) value /= sum;
  return scaled;
}

}  // namespace tovak::game
