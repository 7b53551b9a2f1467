#pragma once
// The crash games' remote configuration ("flight_model_v3"), read by the rocket, plane and balloon apps:
// the bets, the two rewarded offers, the flight tables per risk and board and the colour phases; and
// FlightConfig, the description of one flight built at take-off. Plain data read by the foundation's JSON
// mapping: a missing key keeps the default below, a missing list stays absent.
//
// FlightModelRefusal names the first rule a model breaks that would make it unplayable; the module's
// reader (ParseFlightModel) refuses such a text when it loads, so the configuration asset keeps the
// packaged model, or none, and the game's machine reports itself not ready.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <any>
#include <vector>

#include "engine/animation/animation_curve.h"
#include "engine/core/math.h"
#include "game/foundation/persistence/json_converters.h"

namespace tovak::game {

// The base of the two offers: offered every that many counted plays; below 0 never.
struct BasePlayCountRelatedModel {
  int32_t PlayCountInterval = -1;

  static auto JsonFields() { return std::tuple{JsonField("play_count_interval", &BasePlayCountRelatedModel::PlayCountInterval)}; }
};

struct FlightInsuranceModel : BasePlayCountRelatedModel {
  float InsuranceMultiplier = 0;  // added to the crash point of an insured flight

  static auto JsonFields() {
    return std::tuple_cat(BasePlayCountRelatedModel::JsonFields(),
                          std::tuple{JsonField("insurance_multiplier", &FlightInsuranceModel::InsuranceMultiplier)});
  }
};

struct FreeFlightModel : BasePlayCountRelatedModel {
  int64_t BetAmount = 0;  // the bet of a free flight; 0: the control panel's bet

  static auto JsonFields() {
    return std::tuple_cat(BasePlayCountRelatedModel::JsonFields(), std::tuple{JsonField("bet_amount", &FreeFlightModel::BetAmount)});
  }
};

// One crash-point row: the range a drawn crash point falls in, and the row's weight in the draw.
struct FlightData {
  float MinMultiplier = 0;
  float MaxMultiplier = 0;
  float WinProbability = 0;

  FlightData() = default;
  FlightData(float minMultiplier, float maxMultiplier, float winProbability)
      : MinMultiplier(minMultiplier), MaxMultiplier(maxMultiplier), WinProbability(winProbability) {}

  // A new uniform value in [MinMultiplier, MaxMultiplier] (ends included) from the engine's random source.
  float RandomMultiplier() const;

  static auto JsonFields() {
    return std::tuple{JsonField("min_multiplier", &FlightData::MinMultiplier), JsonField("max_multiplier", &FlightData::MaxMultiplier),
                      JsonField("win_probability", &FlightData::WinProbability)};
  }
};

struct FlightBoardModel {
  std::optional<std::vector<FlightData>> FlightDataRows;  // "flight_data"
  float MaxMultiplier = 0;             // the counter's end and the cap of a drawn crash point
  float Speed = 0;                     // background scrolling speed of the rocket and plane game
  int64_t MaxFlightDurationMs = 0;     // from the start multiplier to MaxMultiplier
  std::optional<std::vector<float>> EaseArray;  // equally spaced points of the counter's curve

  // The weights of the rows in row order; empty without rows.
  std::vector<float> Weights() const;
  // The counter's curve: the custom curve of EaseArray, each point divided by the largest one.
  engine::AnimationCurve EaseCurve() const;

  static auto JsonFields() {
    return std::tuple{JsonField("flight_data", &FlightBoardModel::FlightDataRows), JsonField("max_multiplier", &FlightBoardModel::MaxMultiplier),
                      JsonField("speed", &FlightBoardModel::Speed), JsonField("max_time_ms", &FlightBoardModel::MaxFlightDurationMs),
                      JsonField("ease_array", &FlightBoardModel::EaseArray)};
  }
};

struct FlightRiskModel {
  std::optional<std::vector<FlightBoardModel>> Boards;  // in selector order

  static auto JsonFields() { return std::tuple{JsonField("boards", &FlightRiskModel::Boards)}; }
};

struct FlightVisualPhase {
  float Threshold = 0;      // the multiplier from which the phase applies; ascending
  float PulseInterval = 1;  // a pulse at every further multiple; 0 or below counts as 1
  std::optional<std::string> ColorHex;  // HTML colour; unparsable or missing: white

  static auto JsonFields() {
    return std::tuple{JsonField("threshold", &FlightVisualPhase::Threshold), JsonField("pulse_interval", &FlightVisualPhase::PulseInterval),
                      JsonField("color", &FlightVisualPhase::ColorHex)};
  }
};

struct FlightModel {
  static constexpr std::string_view kRemoteKey = "flight_model_v3";
  static constexpr int32_t kNoRewardedBets = 0xFFFF;

  std::optional<std::vector<int64_t>> BetAmounts;
  float ReclaimMultiplier = 0;  // above 0 switches the reclaim offer of the rocket and plane game on
  FlightInsuranceModel Insurance;
  FreeFlightModel FreeFlight;
  std::optional<std::vector<FlightRiskModel>> ModelsByRisk;  // in selector order
  int32_t RewardedBetStartIndex = kNoRewardedBets;
  std::vector<FlightVisualPhase> VisualPhases;

  // 1 for a risk index outside the list; else 0 when a row of the board can crash below 1x, 1 otherwise.
  float GetStartMultiplier(int32_t riskFactorIndex, int32_t boardIndex) const;
  // ModelsByRisk[risk].Boards[board]; null when either index is outside its list.
  const FlightBoardModel* BoardAt(int32_t riskIndex, int32_t boardIndex) const;
  int32_t RiskCount() const { return ModelsByRisk ? static_cast<int32_t>(ModelsByRisk->size()) : 0; }
  int32_t BoardCount(int32_t riskIndex) const;

  static auto JsonFields() {
    return std::tuple{JsonField("bet_amounts", &FlightModel::BetAmounts),       JsonField("reclaim_multiplier", &FlightModel::ReclaimMultiplier),
                      JsonField("insurance", &FlightModel::Insurance),          JsonField("free_flight", &FlightModel::FreeFlight),
                      JsonField("models_by_risk", &FlightModel::ModelsByRisk), JsonField("rewarded_bet_start_index", &FlightModel::RewardedBetStartIndex),
                      JsonField("visual_phases", &FlightModel::VisualPhases)};
  }
};

// The first rule `model` breaks, as "flight_model_v3: <field path> <what is wrong>"; none for a playable
// model. Any thread.
std::optional<std::string> FlightModelRefusal(const FlightModel& model);

// The module's reader of the "flight_model_v3" text: an empty std::any for an empty text or null, a
// std::shared_ptr<const FlightModel> for a playable model; std::invalid_argument for a text that is no
// model or whose model FlightModelRefusal refuses (the message names the key and the field). Any thread.
std::any ParseFlightModel(const std::string& json);

// The description of one flight.
struct FlightConfig {
  float EndMultiplier;
  float TotalFlyDuration;  // seconds from the start to the end multiplier
  float TargetMultiplier;  // the crash point
  float StartMultiplier = 1;
  float TakeOffDuration = 7;
  float GlideDuration = 3;
  float FlyAwayDuration = 1;
  float CompletionDelay = 3;
  engine::AnimationCurve EaseCurve;
  float BackgroundSpeed;

  FlightConfig(float targetMultiplier, float endMultiplier, float totalFlyDuration, float backgroundSpeed)
      : EndMultiplier(endMultiplier), TotalFlyDuration(totalFlyDuration), TargetMultiplier(targetMultiplier), BackgroundSpeed(backgroundSpeed) {}
};

// The time (seconds) at which a flight on `curve` from `start` to `end` over `totalDuration` reaches
// `target`: 0 when start equals end; a target at or above the end gives the time the curve reaches 1.
float FlightCrashTime(const engine::AnimationCurve& curve, float start, float end, float target, float totalDuration);

}  // namespace tovak::game
