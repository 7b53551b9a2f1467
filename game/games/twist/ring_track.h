#pragma once
// The arithmetic of a ring's position, shared by the ring component, the payout and the tools' checks:
// which step a ring at an index stands on, and where a move ends once instant-reward steps have pushed
// the ring back. A ring at index i (0 = nothing reached) stands on step i - 1. Pure; any thread.

#include <cstdint>
#include <vector>

#include "game/games/twist/twist_models.h"

namespace tovak::game {

enum class PayoutType : int32_t { All = 0, Partial = 1 };

struct RingTrack {
  // The step at index - 1 + offset, capped at the last step; an empty regular step of value 0 at index 0,
  // below position 0 or for a model without steps.
  static RingStep StepAt(const RingModel& model, int32_t index, int32_t offset);
  static int32_t StepCount(const RingModel& model) { return static_cast<int32_t>(model.Steps.size()); }
  // Moves from anywhere to `target` (held to 0..StepCount): appends the step reached, with its index as
  // StepIndex, and while that is an instant-reward step moves back by rewind_step_count and appends again.
  // Returns the index the ring ends at. A model with a rewind_step_count below 1 stops after the first
  // instant-reward step instead of repeating (the reader refuses such models).
  static int32_t Move(const RingModel& model, int32_t target, std::vector<RingStep>& visited);
  // The target of one spin result for the ring of `ringElement` at `index`: forward by `progress` for its
  // own element, one back for Black, else where it is.
  static int32_t SpinTarget(ElementType ringElement, ElementType drawn, int32_t index, int32_t progress);
};

// A ring as the payout sees it.
struct RingPosition {
  const RingModel* model = nullptr;
  int32_t index = 0;
};

// All: the sum of the values the rings stand on. Partial: All minus P, the sum one step below, or 0 when
// P is 0 or less. Any other type: 0.
float TwistPayoutMultiplier(PayoutType type, const std::vector<RingPosition>& rings);
// The multiplier times the bet in single precision, truncated towards zero; 0 for no bet, held at the
// 64-bit limit.
int64_t TwistReward(float multiplier, int64_t bet);

}  // namespace tovak::game
