/*
 * Turns the text of the Twist configuration into a shared, read-only model or refuses it.
 * ParseTwistModel converts the JSON, then has the model walked from bets and segments through
 * boards and risks down to single ring steps. Each level passes its own path down, so the deepest
 * check can name the exact field. The first reason found ends the walk and travels back up
 * unchanged, and an empty string means the level passed. Nothing is kept between calls.
 */
#include "game/games/twist/twist_models.h"

#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>

#include "game/services/remoteconfig/i_remote_config.h"

namespace tovak::game {
namespace {

// An empty path adds no leading dot: ("", "bets", 1) gives "bets[1]", while ("segments[0]",
// "boards", 2) gives "segments[0].boards[2]".
std::string Indexed(const std::string& path, std::string_view list, size_t index) {
  return path + (path.empty() ? "" : ".") + std::string(list) + "[" + std::to_string(index) + "]";
}

std::string WhyRingCannotPlay(const RingModel& ring, const std::string& path) {
  if (ring.Steps.empty()) return path + ".steps: must not be empty";
  for (size_t i = 0; i < ring.Steps.size(); ++i) {
    const RingStep& step = ring.Steps[i];
    const std::string at = Indexed(path, "steps", i);
    // The enum can hold a number that has no enumerator, such as a 2 read from JSON, so the raw
    // number is compared and reported.
    const auto type = static_cast<int32_t>(step.Type);
    if (type != 0 && type != 1) return at + ".type: must be 0 or 1, is " + std::to_string(type);
    if (!std::isfinite(step.Value)) return at + ".value: must be a finite number";
  }
  if (ring.RewindStepCount < 1) return path + ".rewind_step_count: must be at least 1, is " + std::to_string(ring.RewindStepCount);
  return {};
}

std::string WhyRiskCannotPlay(const TwistRiskModel& risk, const std::string& path) {
  const std::vector<float>& weights = risk.ElementWinPercentages;
  if (weights.empty() || weights.size() > static_cast<size_t>(kTwistElementCount))
    return path + ".element_win_percentages: must list 1 to " + std::to_string(kTwistElementCount) + " weights, lists " +
           std::to_string(weights.size());
  double total = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    // The finite test must come first: NaN < 0 is false, and a NaN total would also slip through
    // the tolerance comparison below.
    if (!std::isfinite(weights[i]) || weights[i] < 0)
      return Indexed(path, "element_win_percentages", i) + ": must be a finite number of at least 0";
    total += weights[i];
  }
  // The tolerance absorbs the rounding of float weights: a total of 0.9995 passes, while {0.2,
  // 0.2} totals 0.4 and is refused.
  if (std::fabs(total - 1.0) > kTwistWeightTolerance)
    return path + ".element_win_percentages: must total 1, total " + std::to_string(total);
  if (risk.Rings.size() < static_cast<size_t>(kTwistRingCount))
    return path + ".rings: must list at least " + std::to_string(kTwistRingCount) + " rings, lists " + std::to_string(risk.Rings.size());
  // The size check above keeps this index in range. Rings beyond the third are not examined, so
  // their content cannot cause a refusal.
  for (size_t r = 0; r < static_cast<size_t>(kTwistRingCount); ++r)
    if (std::string why = WhyRingCannotPlay(risk.Rings[r], Indexed(path, "rings", r)); !why.empty()) return why;
  if (!std::isfinite(risk.RewindThresholdMultiplier)) return path + ".rewind_threshold_multiplier: must be a finite number";
  return {};
}

}  // namespace

std::string WhyTwistModelCannotPlay(const TwistModel& model) {
  if (model.Bets.empty()) return "bets: must not be empty";
  for (size_t i = 0; i < model.Bets.size(); ++i)
    if (model.Bets[i] < 1) return Indexed("", "bets", i) + ": must be at least 1";
  if (!std::isfinite(model.RewardedMultiplier)) return "rewarded_multiplier: must be a finite number";
  if (model.DistributionSampleCount < 1)
    return "distribution_sample_count: must be at least 1, is " + std::to_string(model.DistributionSampleCount);
  if (model.Segments.empty()) return "segments: must not be empty";
  for (size_t s = 0; s < model.Segments.size(); ++s) {
    const std::string segmentPath = Indexed("", "segments", s);
    const TwistSegmentModel& segment = model.Segments[s];
    if (segment.Boards.empty()) return segmentPath + ".boards: must not be empty";
    for (size_t b = 0; b < segment.Boards.size(); ++b) {
      const std::string boardPath = Indexed(segmentPath, "boards", b);
      if (segment.Boards[b].Risks.empty()) return boardPath + ".risks: must not be empty";
      for (size_t r = 0; r < segment.Boards[b].Risks.size(); ++r)
        if (std::string why = WhyRiskCannotPlay(segment.Boards[b].Risks[r], Indexed(boardPath, "risks", r)); !why.empty()) return why;
    }
  }
  return {};
}

std::any ParseTwistModel(const std::string& json) {
  // The optional keeps "no model" apart from a model made of defaults, which would be refused
  // below for its empty bets.
  std::optional<TwistModel> model = ConvertConfigModel<std::optional<TwistModel>>(json, std::nullopt);
  if (!model) return {};
  if (const std::string why = WhyTwistModelCannotPlay(*model); !why.empty())
    throw std::invalid_argument("\"" + std::string(TwistModel::kRemoteKey) + "\" " + why);
  // std::any_cast matches the stored type exactly, so the pointer is converted to its const form
  // before it is wrapped. A std::any holding shared_ptr<TwistModel> would make the readers' cast
  // throw.
  return std::shared_ptr<const TwistModel>(std::make_shared<TwistModel>(std::move(*model)));
}

}  // namespace tovak::game
