#pragma once
// The penalty shoot-out's remote configuration ("penalty_shoot_model"): the bets and, per play-count
// segment, the boards, each board's risks and each risk's shoot points in play (a target of the goal with
// its multiplier and its chance to score). Plain data read by the foundation's JSON mapping.
//
// ParsePenaltyShootModel is the module's reader: it refuses a model the game cannot play (see its
// comment), naming the key and the field, and gives every shoot point its own sampler before the model is
// shared, so that two targets with equal settings still draw from separate batches.

#include <any>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "game/account/base_distributor_model.h"
#include "game/account/play_count_segmented_model.h"
#include "game/foundation/persistence/json_converters.h"

namespace tovak::game {

// The goal holds ten targets; a shoot point's id is its index among them.
inline constexpr int32_t kPenaltyShootPointCount = 10;

struct ShootPointModel : BaseDistributorModel {
  int32_t Id = 0;
  float Multiplier = 0;
  float WinProbability = 0;

  ShootPointModel() = default;
  ShootPointModel(int32_t id, float multiplier, float winProbability)
      : Id(id), Multiplier(multiplier), WinProbability(winProbability) {}

  // Outcome 0 scores, outcome 1 is saved; read once, when the sampler is made.
  std::vector<float> Probabilities() const override { return {WinProbability, 1.0f - WinProbability}; }
  int32_t SampleCount() const override { return 100; }

  // Makes the sampler when there is none yet.
  void TryCreateDistribution() { CreateDistributor(); }
  // One shot's outcome: the sampler's next draw. Each call is a new draw. Main thread only.
  bool IsGoal();

  static auto JsonFields() {
    return std::tuple{JsonField("id", &ShootPointModel::Id), JsonField("multiplier", &ShootPointModel::Multiplier),
                      JsonField("win_probability", &ShootPointModel::WinProbability)};
  }
};

struct PenaltyShootRiskModel {
  std::vector<ShootPointModel> ShootPoints;

  PenaltyShootRiskModel() = default;
  explicit PenaltyShootRiskModel(std::vector<ShootPointModel> shootPoints) : ShootPoints(std::move(shootPoints)) {}

  static auto JsonFields() { return std::tuple{JsonField("shoot_points", &PenaltyShootRiskModel::ShootPoints)}; }
};

struct PenaltyShootBoardModel {
  std::vector<PenaltyShootRiskModel> Risks;

  PenaltyShootBoardModel() = default;
  explicit PenaltyShootBoardModel(std::vector<PenaltyShootRiskModel> risks) : Risks(std::move(risks)) {}

  // The board selector's text: the number of shoot points of the first risk.
  std::string OptionText() const;

  static auto JsonFields() { return std::tuple{JsonField("risks", &PenaltyShootBoardModel::Risks)}; }
};

struct PenaltyShootSegmentModel : PlayCountSegmentedModel {
  std::vector<PenaltyShootBoardModel> Boards;

  static auto JsonFields() {
    return std::tuple_cat(PlayCountSegmentedModel::JsonFields(), std::tuple{JsonField("boards", &PenaltyShootSegmentModel::Boards)});
  }
};

struct PenaltyShootModel : PlayCountSegmentedModelContainer<PenaltyShootSegmentModel> {
  static constexpr std::string_view kRemoteKey = "penalty_shoot_model";

  std::vector<int64_t> Bets;  // in selector order

  static auto JsonFields() {
    return std::tuple_cat(RewardedClaimEnabledModel::JsonFields(),
                          std::tuple{JsonField("segments", &PenaltyShootModel::Segments), JsonField("bets", &PenaltyShootModel::Bets)});
  }
};

// Why `model` cannot be played, "" when it can: a bet list that is empty or holds a bet below 1; no
// segment; a segment without boards; a board without risks; a risk without shoot points (a random shot
// would have nothing to pick); a shoot point whose id is outside 0..9 (there is no such target in the
// goal, nor a keeper zone), whose multiplier is negative or not finite, or whose win_probability lies
// outside 0..1. The reason names the field as a JSON path ("segments[0].boards[1].risks[0].shoot_points[2].id").
// Any thread.
std::string WhyPenaltyShootModelCannotPlay(const PenaltyShootModel& model);

// The module's reader of "penalty_shoot_model": an empty std::any for an empty text or the JSON null;
// std::invalid_argument for a text that is no model or one that cannot be played ("\"penalty_shoot_model\"
// <field>: <reason>"); otherwise a std::shared_ptr<const PenaltyShootModel> whose shoot points have their
// samplers. Any thread.
std::any ParsePenaltyShootModel(const std::string& json);

}  // namespace tovak::game
