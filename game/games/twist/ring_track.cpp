/*
 * Turns ring indices into steps, moves and payouts without keeping state. SpinTarget proposes a
 * target that may lie off the ring, Move holds it in range and follows the pushes back, and the
 * payout reads the resulting indices through StepAt.
 */
#include "game/games/twist/ring_track.h"

#include <algorithm>
#include <cmath>

namespace tovak::game {

RingStep RingTrack::StepAt(const RingModel& model, int32_t index, int32_t offset) {
  const int32_t count = StepCount(model);
  // Index 2 with offset -1 gives position 0, the first step; an empty model gives -1 and so the
  // empty step.
  const int32_t position = std::min(index - 1 + offset, count - 1);
  if (index <= 0 || position < 0) return RingStep(RingStepType::Regular, 0, 0);
  return model.Steps[static_cast<size_t>(position)];
}

int32_t RingTrack::Move(const RingModel& model, int32_t target, std::vector<RingStep>& visited) {
  for (;;) {
    const int32_t index = std::clamp(target, 0, StepCount(model));
    const RingStep reached = StepAt(model, index, 0);
    visited.emplace_back(reached.Type, reached.Value, index);
    // NOTE: each push back lowers the index by at least one, so the chain ends at a regular step or at 0.
    if (!reached.IsInstantReward() || model.RewindStepCount < 1) return index;
    // May fall below 0; the clamp holds it on the next pass.
    target = index - model.RewindStepCount;
  }
}

int32_t RingTrack::SpinTarget(ElementType ringElement, ElementType drawn, int32_t index, int32_t progress) {
  if (drawn == ringElement) return index + progress;
  if (drawn == ElementType::Black) return index - 1;
  return index;
}

float TwistPayoutMultiplier(PayoutType type, const std::vector<RingPosition>& rings) {
  float all = 0, below = 0;
  for (const RingPosition& ring : rings) {
    if (!ring.model) continue;
    all += RingTrack::StepAt(*ring.model, ring.index, 0).Value;
    below += RingTrack::StepAt(*ring.model, ring.index, -1).Value;
  }
  switch (type) {
    case PayoutType::All: return all;
    case PayoutType::Partial: return below > 0 ? all - below : 0;
  }
  return 0;
}

int64_t TwistReward(float multiplier, int64_t bet) {
  if (bet <= 0) return 0;
  const float product = std::trunc(multiplier * static_cast<float>(bet));
  constexpr float kLimit = 9.2e18f;  // below the 64-bit maximum; a float beyond it does not convert
  // An infinite product has no integer value, so positive infinity takes the limit; NaN fails the
  // comparison and gives 0.
  if (!std::isfinite(product)) return product > 0 ? static_cast<int64_t>(kLimit) : 0;
  if (product >= kLimit) return static_cast<int64_t>(kLimit);
  if (product <= -kLimit) return -static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(product);
}

}  // namespace tovak::game
