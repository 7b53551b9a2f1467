#pragma once
// The Limbo game's remote configuration ("limbo_model"): the bets, the roll counter's speed, the sampler's
// batch size and, per play-count segment, one risk model per risk level holding the boards. A board is
// the highest target the player may choose, the ranges the target list is built from, and the weighted
// rows the roll is drawn from. Plain data read by the foundation's JSON mapping; a missing key keeps the
// default below.
//
// Also the game's arithmetic that the menu, the machine and the tests share: the two-decimal rounding of
// rolls and targets, the target list of a board and a won round's reward.

#include <any>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "game/account/play_count_segmented_model.h"
#include "game/foundation/persistence/json_converters.h"

namespace tovak::game {

// One roll row: the roll is drawn uniformly in [MinMultiplier, MaxMultiplier]; WinProbability is the row's
// weight in the row draw.
struct LimboData {
  float MinMultiplier = 0;
  float MaxMultiplier = 0;
  float WinProbability = 0;

  // A value drawn uniformly in [MinMultiplier, MaxMultiplier] from the engine's random source. Main thread.
  float RandomMultiplier() const;

  static auto JsonFields() {
    return std::tuple{JsonField("min_multiplier", &LimboData::MinMultiplier), JsonField("max_multiplier", &LimboData::MaxMultiplier),
                      JsonField("win_probability", &LimboData::WinProbability)};
  }
};

// Targets Min, Min + Step, ... up to Max; valid when Step > 0 and Min < Max (others are ignored).
struct LimboRangeStepModel {
  float Min = 0;
  float Max = 0;
  float Step = 0;

  bool IsValid() const { return Step > 0 && Min < Max; }

  static auto JsonFields() {
    return std::tuple{JsonField("min", &LimboRangeStepModel::Min), JsonField("max", &LimboRangeStepModel::Max),
                      JsonField("step", &LimboRangeStepModel::Step)};
  }
};

struct LimboBoardModel {
  float TargetMultiplier = 0;  // the highest target; also the board's label and part of the sampler key
  std::vector<LimboRangeStepModel> RangeSteps;
  std::vector<::tovak::game::LimboData> LimboData;  // the roll rows

  static auto JsonFields() {
    return std::tuple{JsonField("target_multiplier", &LimboBoardModel::TargetMultiplier),
                      JsonField("range_steps", &LimboBoardModel::RangeSteps), JsonField("limbo_data", &LimboBoardModel::LimboData)};
  }
};

struct LimboRiskModel {
  std::vector<LimboBoardModel> Boards;

  static auto JsonFields() { return std::tuple{JsonField("boards", &LimboRiskModel::Boards)}; }
};

struct LimboSegmentModel : PlayCountSegmentedModel {
  std::vector<LimboRiskModel> ModelsByRisk;

  LimboSegmentModel() = default;
  LimboSegmentModel(int32_t minPlayCount, std::vector<LimboRiskModel> modelsByRisk) : ModelsByRisk(std::move(modelsByRisk)) {
    MinPlayCount = minPlayCount;
  }

  static auto JsonFields() {
    return std::tuple_cat(PlayCountSegmentedModel::JsonFields(), std::tuple{JsonField("models_by_risk", &LimboSegmentModel::ModelsByRisk)});
  }
};

struct LimboModel : PlayCountSegmentedModelContainer<LimboSegmentModel> {
  static constexpr std::string_view kRemoteKey = "limbo_model";

  std::vector<int64_t> BetAmounts;
  int32_t DistributionSampleCount = 0;  // draws per stored batch of a board's row sampler
  float MultiplierSpeed = 0;            // seconds the counter takes to reach the roll; above 0

  static auto JsonFields() {
    return std::tuple_cat(RewardedClaimEnabledModel::JsonFields(),
                          std::tuple{JsonField("bet_amounts", &LimboModel::BetAmounts),
                                     JsonField("distribution_sample_count", &LimboModel::DistributionSampleCount),
                                     JsonField("multiplier_speed", &LimboModel::MultiplierSpeed),
                                     JsonField("segments", &LimboModel::Segments)});
  }
};

// ---- the game's arithmetic

// The tolerance of every comparison of a target with a maximum.
inline constexpr float kLimboTargetEpsilon = 0.0001f;

// v widened to double, rounded to 2 decimals with ties to even, narrowed back (1.125 -> 1.12, 1.375 -> 1.38).
float LimboRound2(float v);

// The allowed targets of a board, ascending and each once: every valid range walked from its Min by its
// Step (in single precision) while at most maxTarget and its Max (within the epsilon), then past the last
// range (by Min) by its step up to maxTarget. std::logic_error "Invalid limbo range_steps config for
// maxTarget:<t>. At least one valid range (step>0, max>min) is required." without a valid range, and
// "... No target values were produced." when none is at most maxTarget. Any thread.
std::vector<float> CreateLimboTargetValues(float maxTarget, const std::vector<LimboRangeStepModel>& rangeSteps);

// The reward of a won round: bet x target in single precision, widened and rounded half to even
// (target 1.01, bet 3 pays 3; target 2.5, bet 1 pays 2). A product past the 64-bit range is held at its end.
int64_t LimboReward(int64_t bet, float target);

// The board's label: its target with at most two decimals and an "x" (10 -> "10x", 1.5 -> "1.5x").
std::string LimboBoardLabel(float targetMultiplier);

// ---- refusal at load

// Why `model` cannot be played, "" when it can: no bet or a bet below 1; a distribution_sample_count below
// 1; a multiplier_speed that is not a finite number above 0; no segment, a segment without risk models, a
// risk model without boards; a board whose target_multiplier is not above 0, whose range_steps give no
// target, or whose rows are empty, hold a negative or non-finite number, a min above the max, or weights
// that total 0. The reason names the field as a JSON path ("segments[0].models_by_risk[1].boards[0].
// limbo_data"). Any thread.
std::string WhyLimboModelCannotPlay(const LimboModel& model);

// The module's reader of "limbo_model": an empty std::any for an empty text or the JSON null;
// std::invalid_argument ("\"limbo_model\" <field>: <reason>") for a model that cannot be played;
// otherwise a std::shared_ptr<const LimboModel>. Any thread.
std::any ParseLimboModel(const std::string& json);

}  // namespace tovak::game
