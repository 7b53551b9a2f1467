/*
 * Turns the configuration text into a checked, read-only model and draws the outcome of a shot
 * from it. ParsePenaltyShootModel converts the text, has WhyPenaltyShootModelCannotPlay look for
 * the first field that breaks a rule, creates the samplers and only then shares the model as
 * const. IsGoal later draws from those samplers.
 */
#include "game/games/penaltyshoot/penalty_models.h"

#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>

#include "game/services/remoteconfig/i_remote_config.h"

namespace tovak::game {

bool ShootPointModel::IsGoal() {
  // Covers a point that was built by hand and has no sampler yet. An existing sampler stays, so
  // changing WinProbability afterwards has no effect.
  TryCreateDistribution();
  return Distributor()->GetValue() == 0;
}

std::string PenaltyShootBoardModel::OptionText() const {
  // The first risk speaks for the board: risks with 3 and 1 points give "3". The empty check is
  // needed because front() on an empty vector is undefined.
  return Risks.empty() ? "0" : std::to_string(Risks.front().ShootPoints.size());
}

namespace {

std::string WhyShootPointCannotPlay(const ShootPointModel& point, const std::string& path) {
  if (point.Id < 0 || point.Id >= kPenaltyShootPointCount)
    return path + ".id: must be between 0 and " + std::to_string(kPenaltyShootPointCount - 1) + ", is " + std::to_string(point.Id);
  // NaN compares false with everything, so the range test alone would let it through; hence
  // isfinite first, here and for the probability.
  if (!std::isfinite(point.Multiplier) || point.Multiplier < 0) return path + ".multiplier: must be a finite number of at least 0";
  if (!std::isfinite(point.WinProbability) || point.WinProbability < 0 || point.WinProbability > 1)
    return path + ".win_probability: must be a number from 0 to 1";
  return {};
}

}  // namespace

std::string WhyPenaltyShootModelCannotPlay(const PenaltyShootModel& model) {
  // Each list is checked for being empty before its entries are visited, and the first problem
  // found ends the search.
  if (model.Bets.empty()) return "bets: must not be empty";
  for (size_t i = 0; i < model.Bets.size(); ++i)
    if (model.Bets[i] < 1) return "bets[" + std::to_string(i) + "]: must be at least 1";
  if (model.Segments.empty()) return "segments: must not be empty";
  for (size_t s = 0; s < model.Segments.size(); ++s) {
    const std::string segment = "segments[" + std::to_string(s) + "]";
    const auto& boards = model.Segments[s].Boards;
    if (boards.empty()) return segment + ".boards: must not be empty";
    for (size_t b = 0; b < boards.size(); ++b) {
      const std::string board = segment + ".boards[" + std::to_string(b) + "]";
      if (boards[b].Risks.empty()) return board + ".risks: must not be empty";
      for (size_t r = 0; r < boards[b].Risks.size(); ++r) {
        const std::string risk = board + ".risks[" + std::to_string(r) + "]";
        const auto& points = boards[b].Risks[r].ShootPoints;
        if (points.empty()) return risk + ".shoot_points: must not be empty";
        for (size_t p = 0; p < points.size(); ++p) {
          std::string why = WhyShootPointCannotPlay(points[p], risk + ".shoot_points[" + std::to_string(p) + "]");
          if (!why.empty()) return why;
        }
      }
    }
  }
  return {};
}

std::any ParsePenaltyShootModel(const std::string& json) {
  // The JSON null becomes an empty optional and then an empty any, which is not an error.
  std::optional<PenaltyShootModel> model = ConvertConfigModel<std::optional<PenaltyShootModel>>(json, std::nullopt);
  if (!model) return {};
  if (const std::string why = WhyPenaltyShootModelCannotPlay(*model); !why.empty())
    throw std::invalid_argument("\"" + std::string(PenaltyShootModel::kRemoteKey) + "\" " + why);
  // Before the model is shared: each shoot point of the configuration owns one sampler, which the
  // screen's copies of it then draw from.
  for (PenaltyShootSegmentModel& segment : model->Segments)
    for (PenaltyShootBoardModel& board : segment.Boards)
      for (PenaltyShootRiskModel& risk : board.Risks)
        for (ShootPointModel& point : risk.ShootPoints) point.TryCreateDistribution();
  // std::any_cast needs the exact stored type, so readers must ask for shared_ptr<const
  // PenaltyShootModel>, const included.
  return std::shared_ptr<const PenaltyShootModel>(std::make_shared<PenaltyShootModel>(std::move(*model)));
}

}  // namespace tovak::game
