#pragma once
// The machine every cell game runs on: a board of pooled cells on which the player reveals one cell at a
// time, each a gem or a bomb. MineLogicMachineCore owns the board, the round's counters and the decision
// of each pick; BaseMineLogicMachine<TModel, TSegment> adds the game's model, and each game derives from it
// with its geometry, counts, multipliers, weights, stored-draw key and start animation.
//
// How a pick is decided is a strategy: DeterministicResultStrategy draws, at the round's first pick, the
// number of safe picks the round allows from the board's stored sampler (whatever cells are touched);
// NonDeterministicResultStrategy places the bombs on random cells after the start animation.
//
// A pick counts only when a round is playing, its preparation has ended, no other pick is being revealed
// and the cell is playable (on the board, not revealed, and for Classic Tower in the current row); only
// playable cells take taps. A game may accept a pick between rounds (Classic Tower starts a round with
// it): the menu's OnCellClicked handler then starts the round, and the pick goes on only when it did.
//
// Index: strategies; the core; the typed base. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/subscription.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/collections/object_pool.h"
#include "game/foundation/sampling/cached_random_distribution.h"
#include "game/games/cellgames/cell.h"
#include "game/games/cellgames/cell_game_models.h"
#include "game/games/cellgames/mine_game_control_group.h"
#include "game/mainmenu/game_machine_bases.h"

namespace tovak::game {

// What the random strategy needs of its machine.
class IMineMachine {
 public:
  virtual ~IMineMachine() = default;
  // Places the bombs still to place on the cells without a result.
  virtual void PresetResults() = 0;
};

class IMineResultStrategy {
 public:
  virtual ~IMineResultStrategy() = default;
  virtual Consts::DecisionType DecisionType() const = 0;
  // The round's start animation has finished.
  virtual void OnShuffleCompleted() = 0;
  // The number of gems this round allows.
  virtual int32_t GetAllowedReveals(CachedRandomDistribution* distribution, int32_t gemCount) = 0;
  // The picked cell's result, given the gems revealed so far.
  virtual Cell::Result DetermineCellResult(const Cell& cell, int32_t reveals, int32_t allowedReveals) = 0;
  // The picked cell's reveal with that result, by the user.
  virtual engine::Task<void> RevealCellAsync(Cell* cell, Cell::Result result);
};

class DeterministicResultStrategy final : public IMineResultStrategy {
 public:
  Consts::DecisionType DecisionType() const override { return Consts::DecisionType::Deterministic; }
  void OnShuffleCompleted() override {}
  // The next draw of the stored sampler; a missing sampler allows no gem.
  int32_t GetAllowedReveals(CachedRandomDistribution* distribution, int32_t gemCount) override;
  Cell::Result DetermineCellResult(const Cell& cell, int32_t reveals, int32_t allowedReveals) override;
};

class NonDeterministicResultStrategy final : public IMineResultStrategy {
 public:
  explicit NonDeterministicResultStrategy(IMineMachine* machine) : machine_(machine) {}
  Consts::DecisionType DecisionType() const override { return Consts::DecisionType::Random; }
  void OnShuffleCompleted() override { machine_->PresetResults(); }
  int32_t GetAllowedReveals(CachedRandomDistribution* /*distribution*/, int32_t gemCount) override { return gemCount; }
  Cell::Result DetermineCellResult(const Cell& cell, int32_t reveals, int32_t allowedReveals) override;

 private:
  IMineMachine* machine_;
};

class MineLogicMachineCore : public BaseMachine, public IMineMachine {
 public:
  static constexpr int32_t kPoolMaxSize = 1000;
  static constexpr int kEndRevealWaitMs = 1000;

  // ---- layout data
  engine::Prefab<Cell> cellTemplate;
  engine::Ref<engine::RectTransform> cellContainer;
  engine::Ref<engine::GridLayoutGroup> gridLayoutGroup;  // off while cells move

  // ---- callbacks for the menu
  engine::Event<Cell*, int32_t> OnCellClicked;             // (cell, gems before the pick), before it is decided
  engine::Event<Cell*, HitItem*, int32_t> OnCellRevealed;  // (cell, strip item reached or null, gems before)

  // ---- reads
  bool IsReadyToUse() const override { return is_ready_; }
  bool IsReady() const { return is_ready_; }
  bool IsPlaying() const { return is_playing_; }
  // The round's preparation (start animation) is still running.
  bool IsPreparing() const { return is_preparing_; }
  // A pick is being decided and revealed.
  bool IsPicking() const { return is_picking_; }
  // Some playable cell takes taps.
  bool AcceptsTap() const {
    for (Cell* cell : GetPlayableCells())
      if (cell->GetButton() && cell->GetButton()->interactable) return true;
    return false;
  }
  int32_t GemReveals() const { return current_gem_reveals_; }
  int32_t RemainingGems() const { return MaxRevealCount() - current_gem_reveals_; }
  int32_t RemainingMineCount() const { return remaining_mine_count_; }
  void SetRemainingMineCount(int32_t count) { remaining_mine_count_ = count; }
  // -1 until the round's first pick decided it.
  int32_t AllowedReveals() const { return allowed_reveals_; }
  bool IsGridLayoutActive() const { return gridLayoutGroup && gridLayoutGroup->enabled(); }
  const std::vector<engine::Ref<Cell>>& ActiveCells() const { return active_cells_; }
  std::vector<Cell*> ActiveCellList() const;
  IMineResultStrategy* ResultStrategy() const { return result_strategy_.get(); }
  CachedRandomDistribution* Distribution() const { return distribution_.get(); }
  int32_t SegmentIndex() const { return segment_index_; }
  int32_t BoardIndex() const { return board_index_; }
  int32_t RiskIndex() const { return risk_index_; }

  // ---- what each game supplies
  virtual int32_t MineCount() const = 0;
  virtual int32_t GemCount() const = 0;
  virtual int32_t CellCount() const = 0;
  virtual std::vector<float> Probabilities() const = 0;
  virtual std::vector<float> Multipliers() const = 0;
  virtual std::string DistributionKey() const = 0;
  virtual int32_t MaxRevealCount() const = 0;
  virtual void PrepareContainer() = 0;
  void PresetResults() override = 0;
  // The round's start animation.
  virtual engine::Task<void> Shuffle() = 0;
  // Whether a pick between rounds is offered to the menu (which may start a round with it).
  virtual bool AcceptsPickBetweenRounds() const { return false; }

  // ---- operations
  // Starts a round: playing, and the preparation started (not awaited).
  void StartNewGame();
  // A fresh board for the same selection: counters reset, strip items, CellCount cells.
  virtual MineLogicMachineCore* Generate();
  // The first MineCount active cells shown as bombs, the rest as gems, nothing stored.
  void PreviewCells();
  // Yields true when the round goes on, false when it was completed.
  virtual engine::Task<bool> ContinueGame(Cell::Result result);
  // Ends a playing round once: reveals everything, waits 1 s, raises MineBoardCompletedEvent.
  engine::Task<void> CompleteGame();
  // Switches the strategy unless it already has that decision type; a new random one places bombs at once.
  void UpdateResultStrategy(Consts::DecisionType decisionType);
  // interactable true: the given cells (all active ones when none) that are playable take taps, the others
  // not; false: none of them.
  MineLogicMachineCore* ConfigureCellInteractable(bool interactable, const std::vector<Cell*>* cells = nullptr,
                                                  bool changeVisual = false);
  void VibratePlayableCells();
  // The active cells not yet revealed, in board order.
  virtual std::vector<Cell*> GetPlayableCells() const;
  // Of the given cells not revealed and undecided, `bombCount` chosen by a shuffle become bombs, the rest gems.
  static void FillRemainingCells(const std::vector<Cell*>& cells, int32_t bombCount);
  // The tap on a cell (its button's listener); see the header comment for when it counts.
  void OnCellClick(Cell* cell);
  // The round's pick of `cell`, yielding its result.
  virtual engine::Task<Cell::Result> ProgressCellClickAsync(Cell* cell);

 protected:
  void Awake() override;
  void OnDestroy() override;

  // Stores the selection and rebuilds: strategy, container, board, sampler.
  void SetupCore(HitController* hitController, int32_t segmentIndex, int32_t boardIndex, int32_t riskIndex,
                 Consts::DecisionType decisionType, int32_t sampleCount);
  virtual void ProcessPostReveal(Cell* cell, Cell::Result result);
  virtual engine::Task<void> RevealAllCellsAsync();
  bool IsOnBoard(const Cell* cell) const;
  bool IsPlayable(const Cell* cell) const;
  void SetGemReveals(int32_t reveals) { current_gem_reveals_ = reveals; }

 private:
  // The cell pool, made on first use once the template is set.
  void EnsurePool();
  engine::Task<void> PrepareRound();
  engine::Task<void> RunPick(Cell* cell);

  engine::Ref<HitController> hit_controller_;
  std::unique_ptr<CachedRandomDistribution> distribution_;
  bool is_ready_ = false;
  int32_t distribution_sample_count_ = 0;
  int32_t allowed_reveals_ = -1;
  std::optional<ObjectPool<Cell>> cell_pool_;
  std::unique_ptr<IMineResultStrategy> result_strategy_;
  std::vector<engine::Ref<Cell>> active_cells_;
  std::vector<engine::Subscription> click_subscriptions_;
  int32_t segment_index_ = 0;
  int32_t board_index_ = -1;
  int32_t risk_index_ = -1;
  int32_t current_gem_reveals_ = 0;
  int32_t remaining_mine_count_ = 0;
  bool is_playing_ = false;
  bool is_preparing_ = false;
  bool is_picking_ = false;
};

template <class TModel, class TSegment>
class BaseMineLogicMachine : public MineLogicMachineCore {
 public:
  // Builds the board for a selection of `model` (kept alive by the machine). The indices must be in range
  // (the menu offers only those).
  virtual void Setup(std::shared_ptr<const TModel> model, HitController* hitController, int32_t segmentIndex,
                     int32_t boardIndex, int32_t riskIndex) {
    model_ = std::move(model);
    if (!model_) return;
    SetupCore(hitController, segmentIndex, boardIndex, riskIndex, model_->DecisionType, model_->DistributionSampleCount);
  }
  const TModel* Model() const { return model_.get(); }

 protected:
  const TSegment& Segment() const { return model_->Segments.at(static_cast<size_t>(SegmentIndex())); }

 private:
  std::shared_ptr<const TModel> model_;
};

}  // namespace tovak::game
