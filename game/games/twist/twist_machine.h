#pragma once
// TwistMachine: decides and plays one Twist spin. The element is drawn from the stored sampler of the
// segment, board and risk ("t_s{0}_b{1}_r{2}") before anything moves; the reel then stops on it, every
// ring moves, the spin's visited steps go on the history and TwistMachineCompletedEvent is raised. It
// also pays out the rings' positions, resets them after a payout and rewinds them to an earlier spin.
// TwistHistoryManager and TwistPayoutCalculator are its parts. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/object.h"
#include "game/foundation/sampling/cached_random_distribution.h"
#include "game/games/twist/ring.h"
#include "game/games/twist/twist_models.h"
#include "game/games/twist/twister.h"
#include "game/mainmenu/game_machine_bases.h"

namespace tovak::game {

using VisitedSteps = std::vector<std::vector<RingStep>>;  // one list per ring, in ring order

struct TwistHistoryEntry {
  ElementType Element = ElementType::Gray;
  VisitedSteps Visited;
  bool IsEmpty() const { return Visited.empty(); }
};

class TwistHistoryManager {
 public:
  void Push(ElementType element, VisitedSteps visited) { entries_.push_back({element, std::move(visited)}); }
  // The top entry, or an empty one.
  TwistHistoryEntry Pop();
  // Pops up to `count` entries; the last one popped (the oldest of them), or an empty one.
  TwistHistoryEntry PopMultiple(int32_t count);
  void Clear() { entries_.clear(); }
  bool HasHistory() const { return !entries_.empty(); }
  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }

 private:
  std::vector<TwistHistoryEntry> entries_;
};

class TwistPayoutCalculator {
 public:
  explicit TwistPayoutCalculator(std::vector<engine::Ref<Ring>> rings) : rings_(std::move(rings)) {}
  // (reward, multiplier) of the rings' current positions at `bet` (TwistPayoutMultiplier, TwistReward).
  std::pair<int64_t, float> Calculate(PayoutType type, int64_t bet) const;

 private:
  std::vector<engine::Ref<Ring>> rings_;
};

class TwistMachine : public BaseMachine {
 public:
  // ---- layout data
  engine::Ref<Twister> twister;
  std::vector<engine::Ref<Ring>> rings;  // in the order of a risk's ring models

  // Stores the choice, starts an empty history and a new sampler (a stored batch of the same key and
  // weights is continued) and configures ring i with ring model i of the risk. A model the reader would
  // refuse, or indices outside it, leave the machine without a sampler: it is then never ready.
  void Setup(std::shared_ptr<const TwistModel> model, const TwistSegmentModel& segment, int32_t boardIndex, int32_t riskIndex,
             bool keepProgress);
  // One spin with progress multiplier m: draws, spins the reel, calls onSpinComplete, moves the rings,
  // records and announces it. (element, visited steps per ring); nothing without a sampler.
  engine::Task<std::optional<std::pair<ElementType, VisitedSteps>>> SpinAsync(std::function<void()> onSpinComplete,
                                                                             int32_t progressMultiplier);
  // Restores the rings and the reel as they were after the spin `stepCount` entries back (the oldest
  // popped); nothing with an empty history.
  engine::Task<void> Rewind(int32_t stepCount);
  // Clears the history; rings to 0 for All, one step back for Partial (not awaited).
  void StartOver(PayoutType type);
  std::pair<int64_t, float> CalculatePayout(PayoutType type, int64_t bet) const;
  // Moves ring i to positions[i] (not awaited), where a stored round left it; the history stays empty.
  void RestoreProgress(const std::vector<int32_t>& positions);
  // Each ring's position once its running move has ended, in ring order.
  std::vector<int32_t> RingEnds() const;

  bool IsReady() const { return !twister || !twister->IsSpinning(); }
  bool IsReadyToUse() const override { return distribution_ && !spinning_ && IsReady() && !HasProgress(); }
  bool CanSpin() const { return distribution_ && !spinning_ && IsReady(); }
  bool HasProgress() const;
  std::optional<ElementType> LastElementType() const { return last_element_type_; }
  const TwistHistoryManager& History() const { return history_; }
  const TwistPayoutCalculator& PayoutCalculator() const { return payout_calculator_; }
  int32_t BoardIndex() const { return board_index_; }
  int32_t RiskIndex() const { return risk_index_; }
  // The risk the machine is set up over; null before a setup.
  const TwistRiskModel* Risk() const { return risk_; }
  CachedRandomDistribution* Distribution() const { return distribution_.get(); }

 private:
  std::shared_ptr<const TwistModel> model_;
  const TwistRiskModel* risk_ = nullptr;
  int32_t board_index_ = 0, risk_index_ = 0;
  std::unique_ptr<CachedRandomDistribution> distribution_;
  TwistHistoryManager history_;
  TwistPayoutCalculator payout_calculator_{{}};
  std::optional<ElementType> last_element_type_;
  bool spinning_ = false;
};

}  // namespace tovak::game
