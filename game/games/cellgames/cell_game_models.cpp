/*
 * Looks up the multiplier reached after a number of safe picks, and checks a loaded cell-game
 * model before it is handed on. ParseValidated picks the ValidateModel overload for its model
 * type; each overload makes a Checker with the model's remote key, runs the shared checks in Base,
 * then walks the model's own tree from the segments down. Indexed paths are built with At on the
 * way, so a failure can name the exact field. The first broken rule throws and ends the walk, so
 * one run reports one problem. A model that passes is left unchanged, as everything is read
 * through const references.
 */
#include "game/games/cellgames/cell_game_models.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tovak::game {

// Walks back from the last reached entry past zeros. With {1.2, 1.5, 0} and 3 picks it skips the 0
// and returns 1.5; with 9 picks the count is first cut to the list's 3 entries, giving the same
// result.
float LastPositiveMultiplier(const std::vector<float>& multipliers, int32_t revealCount) {
  // Must come before the cast below: a negative count turned into size_t would become huge, be cut
  // to the list size and return the last multiplier instead of 0.
  if (revealCount <= 0) return 0;
  const size_t end = std::min(static_cast<size_t>(revealCount), multipliers.size());
  // i stays one above the index it reads, because an unsigned index counted down past 0 would wrap
  // around.
  for (size_t i = end; i > 0; --i)
    if (multipliers[i - 1] > 0) return multipliers[i - 1];
  return 0;
}

namespace {

// The rules every board shares; each failure names the key and the field's path.
class Checker {
 public:
  explicit Checker(std::string_view key) : key_(key) {}

  [[noreturn]] void Fail(const std::string& path, const std::string& rule) const {
    throw std::invalid_argument("\"" + std::string(key_) + "\": " + path + " " + rule);
  }
  // The message strings are built by the caller before ok is tested, so whatever they read must be
  // valid even when the check passes.
  void Require(bool ok, const std::string& path, const std::string& rule) const {
    if (!ok) Fail(path, rule);
  }

  template <class TModel>
  void Base(const TModel& model) const {
    // An enum with a fixed int32_t base can hold numbers that have no enumerator, so the raw value
    // is compared and can be printed in the message.
    const auto type = static_cast<int32_t>(model.DecisionType);
    Require(type == 0 || type == 1, "decision_type", std::to_string(type) + " must be 0 or 1");
    Require(model.DistributionSampleCount >= 1, "distribution_sample_count",
            std::to_string(model.DistributionSampleCount) + " must be at least 1");
    Require(std::isfinite(model.FinishShowChance), "finish_show_chance", "must be a number");
    // Zero and negative delays pass on purpose, since they mean that the idle shake never runs.
    Require(std::isfinite(model.IdleDelaySeconds), "idle_delay_seconds", "must be a number");
    Require(!model.Bets.empty(), "bets", "must not be empty");
    for (size_t i = 0; i < model.Bets.size(); ++i)
      Require(model.Bets[i] > 0, "bets[" + std::to_string(i) + "]", std::to_string(model.Bets[i]) + " must be above 0");
    Require(!model.Segments.empty(), "segments", "must not be empty");
    // The first round is played at a total play count of 0: some segment must apply to it.
    Require(std::any_of(model.Segments.begin(), model.Segments.end(), [](const auto& s) { return s.MinPlayCount <= 0; }),
            "segments", "need one with min_play_count 0");
  }

  // Multipliers and weights of one board: at least one weight above 0, none negative or not a number;
  // no multiplier not a number or negative, and `minMultipliers` of them at least.
  void Chance(const std::vector<float>& multipliers, const std::vector<float>& weights, const std::string& path) const {
    Require(!multipliers.empty(), path + ".multipliers", "must not be empty");
    // Zero entries are allowed because LastPositiveMultiplier steps over them to an earlier value.
    for (size_t i = 0; i < multipliers.size(); ++i)
      Require(std::isfinite(multipliers[i]) && multipliers[i] >= 0, path + ".multipliers[" + std::to_string(i) + "]",
              "must be a number of at least 0");
    Weights(weights, path + ".win_probabilities");
  }

  // Weights are relative and need not add up to 1: {0, 3, 1} passes, while {0, 0} fails because
  // nothing could be drawn from it.
  void Weights(const std::vector<float>& weights, const std::string& path) const {
    Require(!weights.empty(), path, "must not be empty");
    double sum = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
      Require(std::isfinite(weights[i]) && weights[i] >= 0, path + "[" + std::to_string(i) + "]", "must be a number of at least 0");
      sum += weights[i];
    }
    Require(sum > 0, path, "must hold a weight above 0");
  }

 private:
  // Only a view, so the key text must outlive the checker; the kRemoteKey constants passed here
  // do.
  std::string_view key_;
};

// Appends one indexed step to a path: At("segments[0]", "risks", 1) gives "segments[0].risks[1]".
// An empty path marks the top level and adds no leading dot.
std::string At(const std::string& path, std::string_view list, size_t index) {
  return (path.empty() ? "" : path + ".") + std::string(list) + "[" + std::to_string(index) + "]";
}

}  // namespace

// In Mines the risks are the outer level and hold the grid size, and the boards inside them hold
// the mine counts, so cell_count is checked before the boards that are compared with it.
void ValidateModel(const MineModel& model) {
  const Checker check(MineModel::kRemoteKey);
  check.Base(model);
  for (size_t s = 0; s < model.Segments.size(); ++s) {
    const std::string segment = At("", "segments", s);
    const MineSegmentModel& seg = model.Segments[s];
    check.Require(!seg.Risks.empty(), segment + ".risks", "must not be empty");
    for (size_t r = 0; r < seg.Risks.size(); ++r) {
      const std::string risk = At(segment, "risks", r);
      const MineRiskModel& riskModel = seg.Risks[r];
      check.Require(riskModel.CellCount >= 2 && riskModel.CellCount <= kMaxCellCount, risk + ".cell_count",
                    std::to_string(riskModel.CellCount) + " must be 2 to " + std::to_string(kMaxCellCount));
      check.Require(!riskModel.Boards.empty(), risk + ".boards", "must not be empty");
      for (size_t b = 0; b < riskModel.Boards.size(); ++b) {
        const std::string board = At(risk, "boards", b);
        const MineBoard& boardModel = riskModel.Boards[b];
        // Keeps at least one cell free of mines: a grid of 25 cells accepts 0 to 24.
        check.Require(boardModel.MineCount >= 0 && boardModel.MineCount < riskModel.CellCount, board + ".mine_count",
                      std::to_string(boardModel.MineCount) + " must be 0 or more and below cell_count " +
                          std::to_string(riskModel.CellCount));
        check.Require(std::isfinite(boardModel.KeySpawnChance), board + ".key_spawn_chance", "must be a number");
        check.Require(boardModel.RequiredKeys >= 0, board + ".required_keys", "must be 0 or more");
        check.Chance(boardModel.ChanceModel.Multipliers, boardModel.ChanceModel.WinProbabilities, board + ".chance_model");
      }
    }
  }
}

// Thimbles nests the other way round from Mines, with boards outside and risks inside. A risk has
// a single probability and multiplier instead of lists, so Chance is not used here.
void ValidateModel(const ThimbleModel& model) {
  const Checker check(ThimbleModel::kRemoteKey);
  check.Base(model);
  for (size_t s = 0; s < model.Segments.size(); ++s) {
    const std::string segment = At("", "segments", s);
    const ThimbleSegmentModel& seg = model.Segments[s];
    check.Require(!seg.Boards.empty(), segment + ".boards", "must not be empty");
    for (size_t b = 0; b < seg.Boards.size(); ++b) {
      const std::string board = At(segment, "boards", b);
      const ThimbleBoardModel& boardModel = seg.Boards[b];
      check.Require(boardModel.CellCount >= 2 && boardModel.CellCount <= kMaxCellCount, board + ".cell_count",
                    std::to_string(boardModel.CellCount) + " must be 2 to " + std::to_string(kMaxCellCount));
      check.Require(!boardModel.Risks.empty(), board + ".risks", "must not be empty");
      for (size_t r = 0; r < boardModel.Risks.size(); ++r) {
        const std::string risk = At(board, "risks", r);
        const ThimbleRiskModel& riskModel = boardModel.Risks[r];
        // The empty cups are the board's mines: at least one ball, and at least one empty cup.
        check.Require(riskModel.ItemCount >= 1 && riskModel.ItemCount < boardModel.CellCount, risk + ".item_count",
                      std::to_string(riskModel.ItemCount) + " must be 1 or more and below cell_count " +
                          std::to_string(boardModel.CellCount));
        // Also refuses a NaN, for which both comparisons are false.
        check.Require(riskModel.Probability >= 0 && riskModel.Probability <= 1, risk + ".probability", "must be 0 to 1");
        // Zero is refused here, unlike in the lists checked by Chance, as this one value is all
        // that a found ball pays by.
        check.Require(std::isfinite(riskModel.Multiplier) && riskModel.Multiplier > 0, risk + ".multiplier",
                      "must be a number above 0");
      }
    }
  }
}

void ValidateModel(const ClassicTowerModel& model) {
  const Checker check(ClassicTowerModel::kRemoteKey);
  check.Base(model);
  check.Require(model.FirstStepTutorialCount >= 0, "first_step_tutorial_count", "must be 0 or more");
  for (size_t s = 0; s < model.Segments.size(); ++s) {
    const std::string segment = At("", "segments", s);
    const ClassicTowerSegmentModel& seg = model.Segments[s];
    check.Require(!seg.Boards.empty(), segment + ".boards", "must not be empty");
    for (size_t b = 0; b < seg.Boards.size(); ++b) {
      const std::string board = At(segment, "boards", b);
      const ClassicTowerBoardModel& boardModel = seg.Boards[b];
      check.Require(boardModel.RowCount >= 1, board + ".row_count", std::to_string(boardModel.RowCount) + " must be at least 1");
      check.Require(boardModel.ColumnCount >= 2, board + ".column_count",
                    std::to_string(boardModel.ColumnCount) + " must be at least 2");
      // Neither factor has an upper limit of its own, so the product is taken in 64 bits: 50000 x
      // 50000 is 2.5 billion, beyond int32_t. A tower of 100 rows by 10 columns just fits the
      // limit of 1000.
      check.Require(static_cast<int64_t>(boardModel.RowCount) * boardModel.ColumnCount <= kMaxCellCount, board,
                    "row_count x column_count must be at most " + std::to_string(kMaxCellCount));
      // The 5 in the message is written out by hand and has to follow kMaxRiskCount if that
      // changes.
      check.Require(!boardModel.Risks.empty() && boardModel.Risks.size() <= static_cast<size_t>(ClassicTowerModel::kMaxRiskCount),
                    board + ".risks", "must hold 1 to 5 risks");
      for (size_t r = 0; r < boardModel.Risks.size(); ++r) {
        const std::string risk = At(board, "risks", r);
        const ClassicTowerRiskModel& riskModel = boardModel.Risks[r];
        // Counted per row, not per tower: with 3 columns, 0 to 2 mines are accepted, so each row
        // keeps a safe cell and the climb can go on.
        check.Require(riskModel.MineCountByRow >= 0 && riskModel.MineCountByRow < boardModel.ColumnCount,
                      risk + ".mine_count_by_row",
                      std::to_string(riskModel.MineCountByRow) + " must be 0 or more and below column_count " +
                          std::to_string(boardModel.ColumnCount));
        check.Chance(riskModel.ChanceModel.Multipliers, riskModel.ChanceModel.WinProbabilities, risk + ".chance_model");
      }
    }
  }
}

}  // namespace tovak::game
