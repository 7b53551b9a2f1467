#pragma once
// The Twist game's remote configuration ("twist_model"): the bets, the element sampler's batch size and,
// per play-count segment, the boards and their risks. A risk holds the element weights, one ring model
// per ring (first step first) and the multiplier from which the rewarded rewind is offered. Plain data
// read by the foundation's JSON mapping; a missing key keeps the default below.
//
// ParseTwistModel is the module's reader: it refuses a model the game cannot play, naming the key and
// the field, so the machine is never set up over one.

#include <any>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "game/account/play_count_segmented_model.h"
#include "game/foundation/persistence/json_converters.h"

namespace tovak::game {

// The sampler's outcome ids are these values: weight k of a risk belongs to element k.
enum class ElementType : int32_t { Gray = 0, Black = 1, Blue = 2, Green = 3, Red = 4 };
inline constexpr int32_t kTwistElementCount = 5;

enum class RingStepType : int32_t { Regular = 0, InstantReward = 1 };

struct RingStep {
  RingStepType Type = RingStepType::Regular;
  float Value = 0;        // the multiplier (regular) or the reward multiplier (instant reward)
  int32_t StepIndex = 0;  // not read: the ring position a visited step was recorded at

  RingStep() = default;
  RingStep(RingStepType type, float value, int32_t stepIndex = 0) : Type(type), Value(value), StepIndex(stepIndex) {}

  bool IsInstantReward() const { return Type == RingStepType::InstantReward; }
  friend bool operator==(const RingStep&, const RingStep&) = default;

  static auto JsonFields() { return std::tuple{JsonField("type", &RingStep::Type), JsonField("value", &RingStep::Value)}; }
};

struct RingModel {
  int32_t RewindStepCount = 0;  // steps moved back after reaching an instant-reward step
  std::vector<RingStep> Steps;

  RingModel() = default;
  RingModel(int32_t rewindStepCount, std::vector<RingStep> steps) : RewindStepCount(rewindStepCount), Steps(std::move(steps)) {}

  static auto JsonFields() {
    return std::tuple{JsonField("rewind_step_count", &RingModel::RewindStepCount), JsonField("steps", &RingModel::Steps)};
  }
};

struct TwistRiskModel {
  std::vector<float> ElementWinPercentages;  // index = ElementType value; expected to total 1
  std::vector<RingModel> Rings;              // in the machine's ring order; extra ones are ignored
  float RewindThresholdMultiplier = 0;

  TwistRiskModel() = default;
  TwistRiskModel(std::vector<float> elementWinPercentages, std::vector<RingModel> rings, float rewindThresholdMultiplier)
      : ElementWinPercentages(std::move(elementWinPercentages)), Rings(std::move(rings)), RewindThresholdMultiplier(rewindThresholdMultiplier) {}

  static auto JsonFields() {
    return std::tuple{JsonField("element_win_percentages", &TwistRiskModel::ElementWinPercentages),
                      JsonField("rings", &TwistRiskModel::Rings),
                      JsonField("rewind_threshold_multiplier", &TwistRiskModel::RewindThresholdMultiplier)};
  }
};

struct TwistBoardModel {
  std::vector<TwistRiskModel> Risks;

  TwistBoardModel() = default;
  explicit TwistBoardModel(std::vector<TwistRiskModel> risks) : Risks(std::move(risks)) {}

  static auto JsonFields() { return std::tuple{JsonField("risks", &TwistBoardModel::Risks)}; }
};

struct TwistSegmentModel : PlayCountSegmentedModel {
  std::vector<TwistBoardModel> Boards;

  TwistSegmentModel() = default;
  TwistSegmentModel(int32_t minPlayCount, std::vector<TwistBoardModel> boards) : PlayCountSegmentedModel(minPlayCount), Boards(std::move(boards)) {}

  static auto JsonFields() {
    return std::tuple_cat(PlayCountSegmentedModel::JsonFields(), std::tuple{JsonField("boards", &TwistSegmentModel::Boards)});
  }
};

struct TwistModel : PlayCountSegmentedModelContainer<TwistSegmentModel> {
  static constexpr std::string_view kRemoteKey = "twist_model";

  int32_t DistributionSampleCount = 0;  // draws per stored batch of the element sampler
  std::vector<int64_t> Bets;

  TwistModel() = default;
  TwistModel(float rewardedMultiplier, int32_t distributionSampleCount, std::vector<TwistSegmentModel> segments, std::vector<int64_t> bets)
      : DistributionSampleCount(distributionSampleCount), Bets(std::move(bets)) {
    RewardedMultiplier = rewardedMultiplier;
    Segments = std::move(segments);
  }

  static auto JsonFields() {
    return std::tuple_cat(RewardedClaimEnabledModel::JsonFields(),
                          std::tuple{JsonField("distribution_sample_count", &TwistModel::DistributionSampleCount),
                                     JsonField("segments", &TwistModel::Segments), JsonField("bets", &TwistModel::Bets)});
  }
};

// The rings of the machine, in ring order: one per element that advances a ring. The instant-reward
// tutorial lights up ring (element - Blue), so every ring's element has an entry there.
inline constexpr ElementType kTwistRingElements[] = {ElementType::Blue, ElementType::Green, ElementType::Red};
inline constexpr int32_t kTwistRingCount = 3;
inline constexpr float kTwistWeightTolerance = 1e-3f;

// Why `model` cannot be played, "" when it can: an empty or non-positive bet list; a
// distribution_sample_count below 1; no segment, board or risk; a risk whose element weights are not
// 1 to 5 finite non-negative numbers totalling 1, that lists fewer rings than the machine has, or
// whose threshold is not finite; a ring without steps, with a step type other than 0 or 1, a value that
// is not finite, or a rewind_step_count below 1 (an instant-reward step would move back by nothing and
// repeat without end). The reason names the field as a JSON path. Any thread.
std::string WhyTwistModelCannotPlay(const TwistModel& model);

// The module's reader of "twist_model": an empty std::any for an empty text or the JSON null;
// std::invalid_argument ("\"twist_model\" <field>: <reason>") for a text that is no model or one that
// cannot be played; otherwise a std::shared_ptr<const TwistModel>. Any thread.
std::any ParseTwistModel(const std::string& json);

}  // namespace tovak::game
