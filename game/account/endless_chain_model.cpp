/*
 * Advances the chain's claim progress and tracks which segment fits the gem balance. The current
 * segment is kept as an index, not a pointer, so it survives a copy of the model or a reallocation
 * of Segments.
 */
#include "game/account/endless_chain_model.h"

#include <limits>

#include "game/account/segment_by_balance.h"
#include "game/foundation/runtime/logger.h"

namespace tovak::game {

EndlessChainUsage UsageAfterClaim(const EndlessChainUsage& usage, int64_t nowMs) {
  // An index of -1 means nothing is claimed yet, so this claim becomes step 0 and both times start
  // now. Later claims keep those times.
  if (usage.LastClaimedStepIndex == -1) return EndlessChainUsage(0, nowMs, nowMs);
  const int32_t next = usage.LastClaimedStepIndex < std::numeric_limits<int32_t>::max() ? usage.LastClaimedStepIndex + 1
                                                                                        : usage.LastClaimedStepIndex;
  return EndlessChainUsage(next, usage.FirstClaimedAt, usage.ActivatedAt);
}

bool EndlessChainModel::TryUpdateSegment(int64_t gemBalance) {
  if (Segments.empty()) {
    Logger::LogError("EndlessChain segments are null or empty");
    return false;
  }
  const EndlessChainSegmentModel* found = FindSegmentByBalance(Segments, gemBalance);
  if (!found) {
    Logger::LogWarning("No valid segment found for current balance");
    return false;
  }
  const size_t index = static_cast<size_t>(found - Segments.data());
  // An empty optional equals no index, so the first match counts as a change.
  if (current_segment_ == index) return false;
  current_segment_ = index;
  return true;
}

std::pair<bool, const EndlessChainSegmentModel*> EndlessChainModel::GetCurrentSegment(int64_t gemBalance) {
  const bool changed = TryUpdateSegment(gemBalance);
  return {changed, CurrentSegment()};
}

const EndlessChainSegmentModel* EndlessChainModel::CurrentSegment() const {
  // The index may outlive a shorter replacement of Segments.
  if (!current_segment_ || *current_segment_ >= Segments.size()) return nullptr;
  return &Segments[*current_segment_];
}

}  // namespace tovak::game
