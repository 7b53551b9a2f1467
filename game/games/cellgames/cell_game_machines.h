#pragma once
// The three cell-game machines on the machine base (mine_logic_machine.h):
// - MineMachine: a square-ish grid of CellCount cells with MineCount bombs; the board previews its mines
//   between rounds and bursts, resets and shuffles its cells at the round's start.
// - ThimbleMachine: a row of cups, ItemCount of them with a ball; the cups close and swap places in eight
//   rounds; one pick per round.
// - ClassicTowerMachine: RowCount rows of ColumnCount slots, MineCountByRow bombs in every row; only the
//   current row is playable, the tower scrolls as the player climbs, and a tap on a bottom-row slot
//   between rounds is offered to the menu (which starts a round with it).
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/tween/tween.h"
#include "engine/ui/scroll_rect.h"
#include "game/games/cellgames/cell_game_models.h"
#include "game/games/cellgames/mine_logic_machine.h"

namespace tovak::game {

class MineMachine : public BaseMineLogicMachine<MineModel, MineSegmentModel> {
 public:
  const MineRiskModel& RiskModel() const { return Segment().Risks.at(static_cast<size_t>(RiskIndex())); }
  const MineBoard& BoardModel() const { return RiskModel().Boards.at(static_cast<size_t>(BoardIndex())); }

  int32_t MineCount() const override { return BoardModel().MineCount; }
  int32_t CellCount() const override { return RiskModel().CellCount; }
  int32_t GemCount() const override { return CellCount() - MineCount(); }
  int32_t MaxRevealCount() const override { return GemCount(); }
  std::vector<float> Probabilities() const override { return BoardModel().ChanceModel.WinProbabilities; }
  std::vector<float> Multipliers() const override { return BoardModel().ChanceModel.Multipliers; }
  // "m_b{0}_r{1}_cc{2}": board, risk, cell count.
  std::string DistributionKey() const override;

  // The base's set-up, then the preview of the board's mines.
  void Setup(std::shared_ptr<const MineModel> model, HitController* hitController, int32_t segmentIndex, int32_t boardIndex,
             int32_t riskIndex) override;
  // The grid fitted to the cell count, then the container scaled for taller screens.
  void PrepareContainer() override;
  void PresetResults() override { FillRemainingCells(ActiveCellList(), RemainingMineCount()); }
  engine::Task<bool> ContinueGame(Cell::Result result) override;
  engine::Task<void> Shuffle() override;

  // The container's scale for a screen: ((1080 / 1920) / (width / height) - 1) x 0.5 + 1, within 1 to 1.5.
  static float ContainerScale(float screenWidth, float screenHeight);

 protected:
  engine::Task<void> RevealAllCellsAsync() override;

 private:
  engine::Task<void> MoveAll(const std::vector<Cell*>& cells, const std::vector<engine::Vector3>& targets, float seconds,
                             engine::Ease ease);
};

class ThimbleMachine : public BaseMineLogicMachine<ThimbleModel, ThimbleSegmentModel> {
 public:
  static constexpr int32_t kShuffleRounds = 8;
  static constexpr float kMoveSeconds = 0.2f;
  static constexpr int kPauseMs = 50;

  const ThimbleBoardModel& CurrentBoardModel() const { return Segment().Boards.at(static_cast<size_t>(BoardIndex())); }
  const ThimbleRiskModel& CurrentRiskModel() const { return CurrentBoardModel().Risks.at(static_cast<size_t>(RiskIndex())); }

  int32_t CellCount() const override { return CurrentBoardModel().CellCount; }
  int32_t GemCount() const override { return CurrentRiskModel().ItemCount; }
  int32_t MineCount() const override { return CellCount() - GemCount(); }
  int32_t MaxRevealCount() const override { return 1; }
  // Outcome 0: the pick loses; outcome 1: it wins.
  std::vector<float> Probabilities() const override {
    return {1 - CurrentRiskModel().Probability, CurrentRiskModel().Probability};
  }
  std::vector<float> Multipliers() const override { return {CurrentRiskModel().Multiplier}; }
  // "th_b{0}_r{1}_cc{2}": board, risk, cup count.
  std::string DistributionKey() const override;

  void Setup(std::shared_ptr<const ThimbleModel> model, HitController* hitController, int32_t segmentIndex,
             int32_t boardIndex, int32_t riskIndex) override;
  void PrepareContainer() override;
  void PresetResults() override { FillRemainingCells(ActiveCellList(), RemainingMineCount()); }
  engine::Task<void> Shuffle() override;
  // The base's continue; a round that goes on (after a second chance) opens the other cups again.
  engine::Task<bool> ContinueGame(Cell::Result result) override;
  // Rounds of swaps played by the last shuffle, for the view and tests.
  int32_t LastShuffleRounds() const { return last_shuffle_rounds_; }

 protected:
  engine::Task<void> RevealAllCellsAsync() override;

 private:
  int32_t last_shuffle_rounds_ = 0;
  std::vector<engine::Tween> moves_;
};

class ClassicTowerMachine : public BaseMineLogicMachine<ClassicTowerModel, ClassicTowerSegmentModel> {
 public:
  // ---- layout data
  engine::Ref<engine::ScrollRect> scrollRect;
  int32_t scrollRowOffset = 1;
  int32_t scrollTriggerThreshold = 1;
  float scrollDuration = 0.3f;

  const ClassicTowerBoardModel& BoardModel() const { return Segment().Boards.at(static_cast<size_t>(BoardIndex())); }
  const ClassicTowerRiskModel& RiskModel() const { return BoardModel().Risks.at(static_cast<size_t>(RiskIndex())); }

  int32_t RowCount() const { return BoardModel().RowCount; }
  int32_t TotalRowCount() const { return RowCount(); }
  int32_t ColumnCount() const { return BoardModel().ColumnCount; }
  int32_t MineCount() const override { return RiskModel().MineCountByRow; }
  int32_t GemCount() const override { return ColumnCount() - MineCount(); }
  int32_t CellCount() const override { return RowCount() * ColumnCount(); }
  int32_t MaxRevealCount() const override { return RowCount(); }
  std::vector<float> Probabilities() const override { return RiskModel().ChanceModel.WinProbabilities; }
  std::vector<float> Multipliers() const override { return RiskModel().ChanceModel.Multipliers; }
  // "ct_b{0}_r{1}_c{2}_rc{3}": board, risk, column count, row count.
  std::string DistributionKey() const override;

  // The active cells of a row (row 0 at the bottom); empty outside the tower.
  std::vector<Cell*> GetCellsInRow(int32_t row) const;
  int32_t GetRowIndex(const Cell* cell) const;
  std::vector<Cell*> GetCellsInSameRow(const Cell* cell) const;
  // The cells of the row whose button takes taps.
  std::vector<Cell*> GetSelectableCellsInRow(int32_t row) const;
  // The unrevealed cells of the current row (the gem count).
  std::vector<Cell*> GetPlayableCells() const override;
  bool AcceptsPickBetweenRounds() const override { return true; }
  int32_t CurrentBottomVisibleRow() const { return current_bottom_visible_row_; }
  int32_t VisibleRowCount() const { return visible_row_count_; }
  Cell* LastSteppedCell() const { return last_stepped_cell_.get(); }

  void PrepareContainer() override;
  MineLogicMachineCore* Generate() override;
  void PresetResults() override;
  engine::Task<Cell::Result> ProgressCellClickAsync(Cell* cell) override;
  engine::Task<bool> ContinueGame(Cell::Result result) override;
  engine::Task<void> Shuffle() override { co_return; }
  // Scrolls so that the target row stays in view; see the rule in the .cpp.
  engine::Task<void> ScrollToRowIfNeeded(int32_t target);

 protected:
  void Awake() override;
  void ProcessPostReveal(Cell* cell, Cell::Result result) override;
  engine::Task<void> RevealAllCellsAsync() override;

 private:
  void FillRow(const std::vector<Cell*>& rowCells);
  engine::Ref<Cell> last_stepped_cell_;
  int32_t visible_row_count_ = 1;
  int32_t current_bottom_visible_row_ = 0;
  engine::Tween scroll_;
};

}  // namespace tovak::game
