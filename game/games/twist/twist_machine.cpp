/*
 * Runs a round of Twist: Setup picks the risk's ring models and its element distribution,
 * SpinAsync draws an element, spins the reel to it and then moves the rings together, and the
 * payout is worked out from where the rings stand. Finished spins go onto a history stack that
 * Rewind pops and replays and StartOver clears. Setup has to succeed before a spin, since the draw
 * comes from the distribution it creates. spinning_ marks a spin or a rewind in progress.
 */
#include "game/games/twist/twist_machine.h"

#include <algorithm>

#include "engine/async/awaitables.h"
#include "engine/core/debug.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/text/format.h"
#include "game/games/twist/twist_events.h"

namespace tovak::game {

// ---- history

TwistHistoryEntry TwistHistoryManager::Pop() {
  if (entries_.empty()) return {};
  TwistHistoryEntry top = std::move(entries_.back());
  entries_.pop_back();
  return top;
}

// Returns the oldest entry it removes: with A, B and C stacked, a count of 2 drops C and B and
// returns B. A count beyond the history stops at the bottom; 0 or less removes nothing and returns
// a default entry.
TwistHistoryEntry TwistHistoryManager::PopMultiple(int32_t count) {
  TwistHistoryEntry last;
  for (int32_t i = 0; i < count && !entries_.empty(); ++i) last = Pop();
  return last;
}

// ---- payout

std::pair<int64_t, float> TwistPayoutCalculator::Calculate(PayoutType type, int64_t bet) const {
  std::vector<RingPosition> positions;
  positions.reserve(rings_.size());
  for (const engine::Ref<Ring>& ring : rings_)
    if (ring) positions.push_back(ring->Position());
  const float multiplier = TwistPayoutMultiplier(type, positions);
  return {TwistReward(multiplier, bet), multiplier};
}

std::pair<int64_t, float> TwistMachine::CalculatePayout(PayoutType type, int64_t bet) const { return payout_calculator_.Calculate(type, bet); }

bool TwistMachine::HasProgress() const {
  return std::any_of(rings.begin(), rings.end(), [](const engine::Ref<Ring>& ring) { return ring && ring->HasProgress(); });
}

// ---- setup

void TwistMachine::Setup(std::shared_ptr<const TwistModel> model, const TwistSegmentModel& segment, int32_t boardIndex, int32_t riskIndex,
                         bool keepProgress) {
  model_ = std::move(model);
  board_index_ = boardIndex;
  risk_index_ = riskIndex;
  history_ = TwistHistoryManager();
  payout_calculator_ = TwistPayoutCalculator(rings);
  // Dropped before the checks, so a refused setup leaves no distribution or risk of an earlier one
  // behind.
  distribution_.reset();
  risk_ = nullptr;
  if (!model_ || !WhyTwistModelCannotPlay(*model_).empty() || boardIndex < 0 || riskIndex < 0 ||
      static_cast<size_t>(boardIndex) >= segment.Boards.size() ||
      static_cast<size_t>(riskIndex) >= segment.Boards[static_cast<size_t>(boardIndex)].Risks.size()) {
    engine::Debug::LogError(Format("No Twist risk for board {0}, risk {1}", {boardIndex, riskIndex}));
    return;
  }
  // NOTE: the segment is the menu's copy of the model's; the risk is read from the model it came from
  // when it is one of its segments, so it lives as long as the machine holds the model.
  const TwistSegmentModel* held = &segment;
  for (const TwistSegmentModel& own : model_->Segments)
    if (own.MinPlayCount == segment.MinPlayCount && own.Boards.size() == segment.Boards.size()) held = &own;
  risk_ = &held->Boards[static_cast<size_t>(boardIndex)].Risks[static_cast<size_t>(riskIndex)];
  // Segment 0, board 1, risk 0 gives t_s0_b1_r0, so another board or risk gets another key.
  const std::string key = Format("t_s{0}_b{1}_r{2}", {segment.MinPlayCount, boardIndex, riskIndex});
  distribution_ = DistributorCreation::CreateCachedRandomDistribution(risk_->ElementWinPercentages, model_->DistributionSampleCount, key, 1);
  for (size_t i = 0; i < rings.size() && i < risk_->Rings.size(); ++i)
    if (Ring* ring = rings[i].get()) ring->Configure(risk_->Rings[i], keepProgress);
}

// ---- a spin

engine::Task<std::optional<std::pair<ElementType, VisitedSteps>>> TwistMachine::SpinAsync(std::function<void()> onSpinComplete,
                                                                                          int32_t progressMultiplier) {
  std::optional<std::pair<ElementType, VisitedSteps>> none;
  if (!CanSpin()) co_return none;
  spinning_ = true;
  // The outcome first: drawn (and its position stored) before the reel moves.
  const auto element = static_cast<ElementType>(distribution_->GetValue());
  last_element_type_ = element;
  engine::Ref<TwistItem> result;
  if (twister) {
    auto spin = twister->SpinToAsync(element);
    result = co_await spin;
  }
  // Called once the reel has stopped and before the rings start.
  if (onSpinComplete) onSpinComplete();
  std::vector<engine::Task<std::vector<RingStep>>> moves;
  for (const engine::Ref<Ring>& ring : rings)
    if (ring) moves.push_back(ring->SetStepAsync(element, progressMultiplier));
  auto all = engine::WhenAll(std::move(moves));
  VisitedSteps visited = co_await all;
  // Recorded before visited is moved into the result.
  history_.Push(element, visited);
  // Cleared before the event goes out, so a listener does not find this spin still marked as
  // running.
  spinning_ = false;
  Raise(TwistMachineCompletedEvent(result, element));
  co_return std::make_pair(element, std::move(visited));
}

engine::Task<void> TwistMachine::Rewind(int32_t stepCount) {
  if (!history_.HasHistory()) co_return;
  const TwistHistoryEntry entry = history_.PopMultiple(stepCount);
  if (entry.IsEmpty()) co_return;
  spinning_ = true;
  std::vector<engine::Task<void>> moves;
  if (twister) {
    // Reel and element are parameters, not captures: a coroutine's parameters are copied into its
    // frame, while captures would be gone with the temporary lambda.
    moves.push_back([](Twister* reel, ElementType element) -> engine::Task<void> {
      auto spin = reel->SpinToAsync(element);
      co_await spin;
    }(twister.get(), entry.Element));
  }
  for (size_t i = 0; i < rings.size() && i < entry.Visited.size(); ++i) {
    Ring* ring = rings[i].get();
    if (!ring) continue;
    std::vector<int32_t> indices;
    for (const RingStep& step : entry.Visited[i]) indices.push_back(step.StepIndex);
    moves.push_back([](Ring* target, std::vector<int32_t> path) -> engine::Task<void> {
      // With a rewind of 2, a recorded path of 3, 1 replays as 3 with its push back to 1, then a
      // move to 1 that changes nothing.
      for (int32_t index : path) {
        auto move = target->SetStepAsync(index);
        co_await move;
      }
    }(ring, std::move(indices)));
  }
  auto all = engine::WhenAll(std::move(moves));
  co_await all;
  spinning_ = false;
}

// Starts the moves without waiting for them; surplus positions are ignored, and an index off the
// ring is held in range by Move.
void TwistMachine::RestoreProgress(const std::vector<int32_t>& positions) {
  for (size_t i = 0; i < rings.size() && i < positions.size(); ++i)
    if (Ring* ring = rings[i].get()) ring->SetStepAsync(positions[i]).ForgetOwnedBy(ring->OwnedTasks());
}

// Reports where moves will end rather than what is shown, so a read during an animation gives the
// settled index. A missing ring yields 0, which keeps the slots lined up with rings as
// RestoreProgress reads them.
std::vector<int32_t> TwistMachine::RingEnds() const {
  std::vector<int32_t> ends;
  ends.reserve(rings.size());
  for (const engine::Ref<Ring>& ring : rings) ends.push_back(ring ? ring->EndStepIdx() : 0);
  return ends;
}

// A partial payout leaves the value of the step below unpaid, so the rings go back one; at index 0
// the target of -1 is held to 0.
void TwistMachine::StartOver(PayoutType type) {
  history_.Clear();
  for (const engine::Ref<Ring>& ring : rings)
    if (Ring* r = ring.get()) r->SetStepAsync(type == PayoutType::All ? 0 : r->CurrentStepIdx() - 1).ForgetOwnedBy(r->OwnedTasks());
}

}  // namespace tovak::game
