/*
 * Turns the crash games' JSON text into a checked, shared, read-only model and answers the
 * questions a flight asks of it. ParseFlightModel converts the text and passes the result to
 * FlightModelRefusal, which walks through the bets, offers, boards and phases and stops at the
 * first broken rule. The lookups do not rely on that check: they test lists and indexes
 * themselves, so they also work on a model built by hand. The flight's timing comes from a board's
 * ease points, which EaseCurve makes into a curve and FlightCrashTime reads backwards, from a
 * multiplier to a time.
 */
#include "game/games/shared/flight_models.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "engine/core/random.h"
#include "game/services/remoteconfig/i_remote_config.h"
#include "game/shell/animations/tween_utils.h"

namespace tovak::game {

float FlightData::RandomMultiplier() const { return engine::Random::Range(MinMultiplier, MaxMultiplier); }

// A row of weight 0 keeps its entry, so an index drawn from this list is also the index of the row
// in FlightDataRows.
std::vector<float> FlightBoardModel::Weights() const {
  std::vector<float> weights;
  if (!FlightDataRows) return weights;
  weights.reserve(FlightDataRows->size());
  for (const FlightData& row : *FlightDataRows) weights.push_back(row.WinProbability);
  return weights;
}

engine::AnimationCurve FlightBoardModel::EaseCurve() const {
  // max_element must not be dereferenced for an empty list, so that case leaves early with a
  // default curve.
  if (!EaseArray || EaseArray->empty()) return engine::AnimationCurve();
  const float largest = *std::max_element(EaseArray->begin(), EaseArray->end());
  return TweenUtils::GetCustomCurve(*EaseArray, largest);
}

// The pointer leads into this model's own lists: it is valid only while the model lives and its
// lists are not changed.
const FlightBoardModel* FlightModel::BoardAt(int32_t riskIndex, int32_t boardIndex) const {
  if (!ModelsByRisk || riskIndex < 0 || static_cast<size_t>(riskIndex) >= ModelsByRisk->size()) return nullptr;
  const auto& boards = (*ModelsByRisk)[static_cast<size_t>(riskIndex)].Boards;
  if (!boards || boardIndex < 0 || static_cast<size_t>(boardIndex) >= boards->size()) return nullptr;
  return &(*boards)[static_cast<size_t>(boardIndex)];
}

int32_t FlightModel::BoardCount(int32_t riskIndex) const {
  if (!ModelsByRisk || riskIndex < 0 || static_cast<size_t>(riskIndex) >= ModelsByRisk->size()) return 0;
  const auto& boards = (*ModelsByRisk)[static_cast<size_t>(riskIndex)].Boards;
  return boards ? static_cast<int32_t>(boards->size()) : 0;
}

float FlightModel::GetStartMultiplier(int32_t riskFactorIndex, int32_t boardIndex) const {
  if (riskFactorIndex < 0 || riskFactorIndex >= RiskCount()) return 1;
  const FlightBoardModel* board = BoardAt(riskFactorIndex, boardIndex);
  if (!board || !board->FlightDataRows || board->FlightDataRows->empty()) return 1;
  float smallest = board->FlightDataRows->front().MinMultiplier;
  // Each row is looked at because the rows need not be sorted. Weights are not considered, so a
  // row that is never drawn still counts. The result is 0 or 1, not the smallest value itself: a
  // smallest minimum of 0.5 gives 0.
  for (const FlightData& row : *board->FlightDataRows) smallest = std::min(smallest, row.MinMultiplier);
  return smallest < 1 ? 0.0f : 1.0f;
}

namespace {

std::string Field(const std::string& path, const std::string& problem) {
  return std::string(FlightModel::kRemoteKey) + ": " + path + " " + problem;
}

// Comparisons with NaN are false, so a check such as "value < 0" alone would let NaN through. The
// rules below therefore ask this first.
bool Finite(float value) { return std::isfinite(value); }

std::optional<std::string> BoardRefusal(const FlightBoardModel& board, const std::string& at) {
  if (!board.FlightDataRows || board.FlightDataRows->empty()) return Field(at + ".flight_data", "is missing or empty");
  double total = 0;
  for (size_t i = 0; i < board.FlightDataRows->size(); ++i) {
    const FlightData& row = (*board.FlightDataRows)[i];
    const std::string rowAt = at + ".flight_data[" + std::to_string(i) + "]";
    if (!Finite(row.MinMultiplier) || row.MinMultiplier < 0) return Field(rowAt + ".min_multiplier", "is not a multiplier of 0 or more");
    // Equal bounds are allowed and make a row with one fixed crash point.
    if (!Finite(row.MaxMultiplier) || row.MaxMultiplier < row.MinMultiplier)
      return Field(rowAt + ".max_multiplier", "is below min_multiplier");
    if (!Finite(row.WinProbability) || row.WinProbability < 0) return Field(rowAt + ".win_probability", "is negative");
    total += row.WinProbability;
  }
  // Weights are relative and need not total 1, but a total of 0 would leave nothing to draw.
  if (!(total > 0)) return Field(at + ".flight_data", "has no row with a weight above 0");
  if (!Finite(board.MaxMultiplier) || board.MaxMultiplier < 1) return Field(at + ".max_multiplier", "is below 1");
  if (!Finite(board.Speed) || board.Speed < 0) return Field(at + ".speed", "is negative");
  if (board.MaxFlightDurationMs <= 0) return Field(at + ".max_time_ms", "is not above 0");
  if (!board.EaseArray || board.EaseArray->empty()) return Field(at + ".ease_array", "is missing or empty");
  float largest = 0;
  for (float point : *board.EaseArray) {
    if (!Finite(point) || point < 0) return Field(at + ".ease_array", "holds a point that is negative or no number");
    largest = std::max(largest, point);
  }
  // EaseCurve scales the points by the largest one, so one of them must be above 0: [0, 0] is
  // refused, [0, 1] passes.
  if (!(largest > 0)) return Field(at + ".ease_array", "has no point above 0");
  return std::nullopt;
}

}  // namespace

std::optional<std::string> FlightModelRefusal(const FlightModel& model) {
  if (!model.BetAmounts || model.BetAmounts->empty()) return Field("bet_amounts", "is missing or empty");
  for (size_t i = 0; i < model.BetAmounts->size(); ++i)
    if ((*model.BetAmounts)[i] <= 0) return Field("bet_amounts[" + std::to_string(i) + "]", "is not above 0");
  // Only a negative index is refused. One past the end of the bets is valid, and the default
  // kNoRewardedBets depends on that.
  if (model.RewardedBetStartIndex < 0) return Field("rewarded_bet_start_index", "is negative");
  if (!Finite(model.ReclaimMultiplier) || model.ReclaimMultiplier < 0) return Field("reclaim_multiplier", "is negative");
  if (!Finite(model.Insurance.InsuranceMultiplier) || model.Insurance.InsuranceMultiplier < 0)
    return Field("insurance.insurance_multiplier", "is negative");
  if (model.FreeFlight.BetAmount < 0) return Field("free_flight.bet_amount", "is negative");
  if (!model.ModelsByRisk || model.ModelsByRisk->empty()) return Field("models_by_risk", "is missing or empty");
  for (size_t r = 0; r < model.ModelsByRisk->size(); ++r) {
    const std::string riskAt = "models_by_risk[" + std::to_string(r) + "]";
    const auto& boards = (*model.ModelsByRisk)[r].Boards;
    if (!boards || boards->empty()) return Field(riskAt + ".boards", "is missing or empty");
    for (size_t b = 0; b < boards->size(); ++b)
      if (auto refusal = BoardRefusal((*boards)[b], riskAt + ".boards[" + std::to_string(b) + "]")) return refusal;
  }
  // Phases are optional, so an empty list passes. Equal neighbouring thresholds pass too; the
  // colour blending in PlanePhaseController handles a span of zero width.
  for (size_t i = 0; i < model.VisualPhases.size(); ++i) {
    const float threshold = model.VisualPhases[i].Threshold;
    const std::string at = "visual_phases[" + std::to_string(i) + "].threshold";
    if (!Finite(threshold)) return Field(at, "is no number");
    if (i > 0 && threshold < model.VisualPhases[i - 1].Threshold) return Field(at, "is below the phase before it");
  }
  return std::nullopt;
}

std::any ParseFlightModel(const std::string& json) {
  std::shared_ptr<const FlightModel> model = ConvertConfigModel<std::shared_ptr<const FlightModel>>(json, nullptr);
  if (!model) return {};
  if (std::optional<std::string> refusal = FlightModelRefusal(*model)) throw std::invalid_argument(*refusal);
  // The std::any holds exactly std::shared_ptr<const FlightModel>, so a reader has to name that
  // type, const included, in its any_cast.
  return model;
}

float FlightCrashTime(const engine::AnimationCurve& curve, float start, float end, float target, float totalDuration) {
  // The share of the way from start to end at which the target lies. Equal ends are handled apart,
  // as they would divide by zero, and the clamp keeps a target outside the range on the curve.
  const float normalised = start == end ? 0.0f : std::clamp((target - start) / (end - start), 0.0f, 1.0f);
  return TweenUtils::FindInverseEase(curve, normalised, totalDuration, 0.00001f, 24);
}

}  // namespace tovak::game
