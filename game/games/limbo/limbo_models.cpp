/*
 * Holds the Limbo rules that need no screen: the list of targets a board offers, the payout, the
 * labels and the check of a served model. ParseLimboModel converts the config text and hands it to
 * WhyLimboModelCannotPlay, which walks segments, risks and boards and reports the first problem
 * with its path. That check runs the real target expansion, so a board whose ranges cannot produce
 * targets is refused at load. A model that passes is shared as const.
 */
#include "game/games/limbo/limbo_models.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>

#include "engine/core/random.h"
#include "game/foundation/persistence/json_converters_numbers.h"
#include "game/foundation/text/format.h"
#include "game/services/remoteconfig/i_remote_config.h"

namespace tovak::game {

float LimboData::RandomMultiplier() const { return engine::Random::Range(MinMultiplier, MaxMultiplier); }

// Goes through double and rounds ties to even: 0.125 becomes 12.5, then 12, then 0.12. Repeated
// float additions drift slightly, and this brings equal targets back to equal values.
float LimboRound2(float v) { return static_cast<float>(numbers::RoundHalfEven(static_cast<double>(v) * 100.0) / 100.0); }

namespace {

std::string TargetText(float maxTarget) { return FormatValue(maxTarget, "0.##"); }

}  // namespace

// Walks the valid ranges in order of their start, continues past the last one if the board's
// target is higher, then removes duplicates and sorts. With ranges 1.1-2 by 0.1 and 2-5 by 0.5, a
// target of 2.5 gives 1.1, 1.2 and so on to 2, then 2.5: 11 values. Throws std::logic_error when
// no range is valid or no value fits.
std::vector<float> CreateLimboTargetValues(float maxTarget, const std::vector<LimboRangeStepModel>& rangeSteps) {
  std::vector<LimboRangeStepModel> ranges;
  for (const LimboRangeStepModel& range : rangeSteps)
    if (range.IsValid()) ranges.push_back(range);
  std::stable_sort(ranges.begin(), ranges.end(), [](const auto& a, const auto& b) { return a.Min < b.Min; });
  if (ranges.empty())
    throw std::logic_error("Invalid limbo range_steps config for maxTarget:" + TargetText(maxTarget) +
                           ". At least one valid range (step>0, max>min) is required.");
  // The small allowance keeps the end value in the list when the added steps land a hair above it.
  const float limit = maxTarget + kLimboTargetEpsilon;
  std::vector<float> values;
  for (const LimboRangeStepModel& range : ranges)
    for (float v = range.Min; v <= limit && v <= range.Max + kLimboTargetEpsilon; v += range.Step) values.push_back(LimboRound2(v));
  // The range with the highest start, thanks to the sort above; its step is the one used beyond
  // the configured ranges.
  const LimboRangeStepModel& last = ranges.back();
  // For a target of 10 and a last range ending at 8 with step 1, this adds 9 and 10.
  if (maxTarget > last.Max + kLimboTargetEpsilon)
    for (float a = last.Max + last.Step; a <= limit; a += last.Step) values.push_back(LimboRound2(a));
  std::vector<float> unique;
  // Exact comparison works because the values have been rounded the same way. The limit is tested
  // again because rounding can lift a value above it.
  for (float v : values)
    if (v <= limit && std::find(unique.begin(), unique.end(), v) == unique.end()) unique.push_back(v);
  // Overlapping ranges can interleave their values, so the order of the ranges is not enough.
  std::sort(unique.begin(), unique.end());
  // Reached when even the lowest range starts above the board's target, such as a start of 5 for a
  // target of 2.5.
  if (unique.empty())
    throw std::logic_error("Invalid limbo range_steps config for maxTarget:" + TargetText(maxTarget) + ". No target values were produced.");
  return unique;
}

// Ties go to the even number: 3 x 2.5 = 7.5 pays 8, while 1 x 2.5 pays 2.
int64_t LimboReward(int64_t bet, float target) {
  const float product = static_cast<float>(bet) * target;
  const double rounded = numbers::RoundHalfEven(static_cast<double>(product));
  // NOTE: 2^63 is exact as a double; anything at or past it (or NaN) is held at the range's end.
  if (!(rounded < 9223372036854775808.0)) return std::isnan(rounded) ? 0 : std::numeric_limits<int64_t>::max();
  // Strictly below, since -2^63 itself still fits in the result type.
  if (rounded < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(rounded);
}

std::string LimboBoardLabel(float targetMultiplier) { return FormatValue(targetMultiplier, "0.##") + "x"; }

// ---- refusal at load

namespace {

std::string At(const std::string& path, size_t index) { return path + "[" + std::to_string(index) + "]"; }

// Returns the first reason found, led by the path of the field, or an empty string when the board
// can be played.
std::string WhyBoardCannotPlay(const LimboBoardModel& board, const std::string& path) {
  if (!std::isfinite(board.TargetMultiplier) || !(board.TargetMultiplier > 0))
    return path + ".target_multiplier: must be a finite number above 0";
  // Comes before the expansion below, which steps through these numbers and needs them finite.
  for (size_t i = 0; i < board.RangeSteps.size(); ++i) {
    const LimboRangeStepModel& range = board.RangeSteps[i];
    if (!std::isfinite(range.Min) || !std::isfinite(range.Max) || !std::isfinite(range.Step))
      return At(path + ".range_steps", i) + ": must hold finite numbers";
  }
  try {
    // Run just to see whether it throws; the list is dropped.
    CreateLimboTargetValues(board.TargetMultiplier, board.RangeSteps);
  } catch (const std::logic_error& e) {
    return path + ".range_steps: " + e.what();
  }
  if (board.LimboData.empty()) return path + ".limbo_data: must not be empty";
  double total = 0;
  for (size_t i = 0; i < board.LimboData.size(); ++i) {
    const LimboData& row = board.LimboData[i];
    const std::string at = At(path + ".limbo_data", i);
    if (!std::isfinite(row.MinMultiplier) || row.MinMultiplier < 0) return at + ".min_multiplier: must be a finite number of at least 0";
    // Equal bounds are allowed and make a fixed roll.
    if (!std::isfinite(row.MaxMultiplier) || row.MaxMultiplier < row.MinMultiplier)
      return at + ".max_multiplier: must be a finite number of at least min_multiplier";
    if (!std::isfinite(row.WinProbability) || row.WinProbability < 0) return at + ".win_probability: must be a finite number of at least 0";
    total += row.WinProbability;
  }
  // The values are weights and need not add up to 1. Single rows may be 0, but a table of zeros
  // leaves nothing to draw.
  if (!(total > 0)) return path + ".limbo_data: the win_probability weights must total more than 0";
  return {};
}

}  // namespace

// Checks from the outside in and stops at the first problem, for example
// "segments[0].models_by_risk[0].boards[1].limbo_data: must not be empty". An empty string means
// the model can be played.
std::string WhyLimboModelCannotPlay(const LimboModel& model) {
  if (model.BetAmounts.empty()) return "bet_amounts: must not be empty";
  for (size_t i = 0; i < model.BetAmounts.size(); ++i)
    if (model.BetAmounts[i] < 1) return At("bet_amounts", i) + ": must be at least 1";
  if (model.DistributionSampleCount < 1) return "distribution_sample_count: must be at least 1";
  // NOTE: refused here, before any bet: the round would otherwise fail after spending it.
  if (!std::isfinite(model.MultiplierSpeed) || !(model.MultiplierSpeed > 0)) return "multiplier_speed: must be a finite number above 0";
  if (!std::isfinite(model.RewardedMultiplier)) return "rewarded_multiplier: must be a finite number";
  if (model.Segments.empty()) return "segments: must not be empty";
  for (size_t s = 0; s < model.Segments.size(); ++s) {
    const std::string segment = At("segments", s);
    const auto& risks = model.Segments[s].ModelsByRisk;
    if (risks.empty()) return segment + ".models_by_risk: must not be empty";
    for (size_t r = 0; r < risks.size(); ++r) {
      const std::string risk = At(segment + ".models_by_risk", r);
      if (risks[r].Boards.empty()) return risk + ".boards: must not be empty";
      for (size_t b = 0; b < risks[r].Boards.size(); ++b)
        if (std::string why = WhyBoardCannotPlay(risks[r].Boards[b], At(risk + ".boards", b)); !why.empty()) return why;
    }
  }
  return {};
}

// Has three outcomes: an empty any when the conversion gives no model, an exception naming the
// field when the model cannot be played, and otherwise the shared model.
std::any ParseLimboModel(const std::string& json) {
  std::optional<LimboModel> model = ConvertConfigModel<std::optional<LimboModel>>(json, std::nullopt);
  if (!model) return {};
  if (const std::string why = WhyLimboModelCannotPlay(*model); !why.empty())
    throw std::invalid_argument("\"" + std::string(LimboModel::kRemoteKey) + "\" " + why);
  // The pointer-to-const type is spelled out because std::any is read back by its exact type; a
  // reader must ask for std::shared_ptr<const LimboModel>.
  return std::shared_ptr<const LimboModel>(std::make_shared<LimboModel>(std::move(*model)));
}

}  // namespace tovak::game
