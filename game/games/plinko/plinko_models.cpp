/*
 * Picks a board's slots for one risk and checks a Plinko model for values that its sampling and
 * boards cannot work with. Each check returns the first fault it meets as text, or nullopt when it
 * finds none. The model check looks at the sampling numbers first, then at the boards in order,
 * and a board's landing weights come last. That order matters, because the weights are measured
 * against slots and risks that the board check has already confirmed.
 */
#include "game/games/plinko/plinko_models.h"

#include <limits>

#include "game/foundation/text/format.h"
#include "game/games/plinko/plinko_machine_weights.h"

namespace tovak::game {

// Gives one slot per chance item in the items' order, so an index into the result is also the
// slot's place on the board. A board without items gives an empty list.
std::vector<SlotModel> PlinkoBoardModel::GetSlotsByRisk(int32_t riskIndex) const {
  std::vector<SlotModel> slots;
  if (!ChanceItems) return slots;
  slots.reserve(ChanceItems->size());
  for (const ChanceItem& item : *ChanceItems) slots.push_back(item.GetSlotByRisk(riskIndex));
  return slots;
}

namespace {

std::string Fault(const std::string& field, const std::string& reason) {
  return std::string(PlinkoModel::kRemoteKey) + ": " + field + ": " + reason;
}

// Reads ChanceItems without a null check, so the caller must have confirmed them. A board without
// win percentages has nothing to check and passes.
std::optional<std::string> FindWeightsFault(const PlinkoBoardModel& board, const std::string& at, size_t riskCount) {
  if (!PlinkoLandingWeights::HasWinPercentages(board)) return std::nullopt;
  const size_t slots = board.ChanceItems->size();
  bool fromZero = false;
  for (size_t s = 0; s < board.WinPercentages->size(); ++s) {
    const SlotProbability& segment = (*board.WinPercentages)[s];
    const std::string field = Format("{0}.win_percentages[{1}].probabilities", {at, static_cast<int64_t>(s)});
    // At least one segment has to cover a play count of 0, wherever it stands in the list.
    if (segment.MinPlayCount <= 0) fromZero = true;
    // More lists than risks are accepted and the extra ones are not looked at; fewer are a fault.
    if (!segment.Probabilities || segment.Probabilities->size() < riskCount)
      return Fault(field, Format("needs one weight list per risk ({0})", {static_cast<int64_t>(riskCount)}));
    for (size_t r = 0; r < riskCount; ++r) {
      const std::vector<float>& weights = (*segment.Probabilities)[r];
      const std::string item = Format("{0}[{1}]", {field, static_cast<int64_t>(r)});
      if (weights.size() != slots)
        return Fault(item, Format("has {0} weights for {1} slots", {static_cast<int64_t>(weights.size()), static_cast<int64_t>(slots)}));
      double sum = 0;
      for (float w : weights) {
        // Written as a negated comparison so that NaN is rejected too; `w < 0` would let it
        // through.
        if (!(w >= 0)) return Fault(item, "holds a negative weight");
        sum += w;
      }
      // The weights are relative and need no fixed total, but one must be above zero: 0, 0, 1
      // passes and 0, 0, 0 does not.
      if (!(sum > 0)) return Fault(item, "weights sum to 0");
    }
  }
  if (!fromZero) return Fault(at + ".win_percentages", "no segment starts at 0 plays");
  return std::nullopt;
}

}  // namespace

std::optional<std::string> FindPlinkoSamplingFault(const PlinkoModel& model) {
  if (model.SampleFactor < 1) return Fault("sample_factor", "must be at least 1");
  // Dividing the limit avoids the overflow that multiplying the factor would cause. If the maximum
  // count were 1000, a factor of 2147483 would pass and 2147484 would fail.
  if (model.SampleFactor > std::numeric_limits<int32_t>::max() / PlinkoLandingWeights::kMaxSampleCount)
    return Fault("sample_factor", "overflows the batch size");
  if (model.SampleSaveThreshold < 1) return Fault("sample_save_threshold", "must be at least 1");
  return std::nullopt;
}

std::optional<std::string> FindPlinkoBoardFault(const PlinkoBoardModel& board, size_t boardIndex) {
  const std::string at = Format("boards[{0}]", {static_cast<int64_t>(boardIndex)});
  if (board.SpawnCount < 1) return Fault(at + ".spawn_count", "must be at least 1");
  if (!board.ChanceItems || board.ChanceItems->size() < 2) return Fault(at + ".chance_items_v2", "needs at least 2 slots");
  // The first slot sets the number of risks for the board. If it has 3, a later slot with 2 is a
  // fault, while one with 4 passes.
  const size_t riskCount = board.ChanceItems->front().SlotModels.size();
  if (riskCount == 0) return Fault(at + ".chance_items_v2[0].slot_by_risk", "no risks");
  for (size_t i = 0; i < board.ChanceItems->size(); ++i)
    if ((*board.ChanceItems)[i].SlotModels.size() < riskCount)
      return Fault(Format("{0}.chance_items_v2[{1}].slot_by_risk", {at, static_cast<int64_t>(i)}),
                   Format("needs a slot for each of {0} risks", {static_cast<int64_t>(riskCount)}));
  return FindWeightsFault(board, at, riskCount);
}

std::optional<std::string> FindPlinkoModelFault(const PlinkoModel& model) {
  if (auto fault = FindPlinkoSamplingFault(model)) return fault;
  if (!model.BoardModels || model.BoardModels->empty()) return Fault("boards", "no boards");
  for (size_t b = 0; b < model.BoardModels->size(); ++b)
    if (auto fault = FindPlinkoBoardFault((*model.BoardModels)[b], b)) return fault;
  return std::nullopt;
}

}  // namespace tovak::game
