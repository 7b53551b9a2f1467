#pragma once
// The remote configuration of the three cell games: Mines ("mine_model_v2"), Thimbles ("thimble_model")
// and Classic Tower ("classic_tower_model"). Each is a BaseMineLogicModel over its own play-count segment:
// the shared members (decision type, second-chance chance, batch size of the stored safe-pick sampler,
// bets, idle hint delay, rewarded multiplier) and the game's own tree of boards and risks. Plain data read
// by the foundation's JSON mapping; a missing key keeps the default below, a missing list stays empty.
//
// ValidateModel refuses, when a model loads, a configuration that cannot be played (cell_game_models.cpp
// lists the rules); ParseValidated is the module's reader that applies it. Any thread.

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "game/account/play_count_segmented_model.h"
#include "game/foundation/persistence/json_converters.h"
#include "game/services/remoteconfig/i_remote_config.h"

namespace tovak::game {

namespace Consts {
// How a cell's result is decided: the number of safe picks drawn at the first pick, or bombs placed on
// random cells before the player picks.
enum class DecisionType : int32_t { Deterministic = 0, Random = 1 };
// The Thimbles screen's two arrangements.
enum class ControlGroupState : int32_t { Betting = 0, InGame = 1 };
}  // namespace Consts

// The multiplier reached after `revealCount` safe picks: the last value above 0 among the first
// min(revealCount, size) entries; 0 when there is none or revealCount <= 0.
float LastPositiveMultiplier(const std::vector<float>& multipliers, int32_t revealCount);

template <class TSegment>
struct BaseMineLogicModel : PlayCountSegmentedModelContainer<TSegment> {
  Consts::DecisionType DecisionType = Consts::DecisionType::Deterministic;
  float FinishShowChance = 1;           // chance (0 to 1) that a bomb offers the second chance
  int32_t DistributionSampleCount = 0;  // batch size of the stored safe-pick sampler; at least 1
  std::vector<int64_t> Bets;            // gems, in panel order
  float IdleDelaySeconds = 3;           // idle time before the playable cells shake; 0 or less: never

  BaseMineLogicModel() = default;
  BaseMineLogicModel(Consts::DecisionType decisionType, int32_t distributionSampleCount, std::vector<TSegment> segments,
                     std::vector<int64_t> bets)
      : DecisionType(decisionType), DistributionSampleCount(distributionSampleCount), Bets(std::move(bets)) {
    this->Segments = std::move(segments);
  }

  template <class TModel>
  static auto BaseFields() {
    return std::tuple_cat(RewardedClaimEnabledModel::JsonFields(),
                          std::tuple{JsonField("decision_type", &TModel::DecisionType),
                                     JsonField("finish_show_chance", &TModel::FinishShowChance),
                                     JsonField("distribution_sample_count", &TModel::DistributionSampleCount),
                                     JsonField("segments", &TModel::Segments), JsonField("bets", &TModel::Bets),
                                     JsonField("idle_delay_seconds", &TModel::IdleDelaySeconds)});
  }
};

// ---- Mines

struct MineChanceModel {
  std::vector<float> Multipliers;      // entry n: the multiplier reached with n + 1 gems
  std::vector<float> WinProbabilities;  // entry k: weight of a round that allows exactly k gems

  MineChanceModel() = default;
  MineChanceModel(std::vector<float> multipliers, std::vector<float> winProbabilities)
      : Multipliers(std::move(multipliers)), WinProbabilities(std::move(winProbabilities)) {}

  float GetMultiplierByRevealCount(int32_t revealCount) const { return LastPositiveMultiplier(Multipliers, revealCount); }

  static auto JsonFields() {
    return std::tuple{JsonField("multipliers", &MineChanceModel::Multipliers),
                      JsonField("win_probabilities", &MineChanceModel::WinProbabilities)};
  }
};

struct MineBoard {
  int32_t MineCount = 0;
  MineChanceModel ChanceModel;
  float KeySpawnChance = 0;  // chance (0 to 1) that a gem drops a lucky-chest key
  int32_t RequiredKeys = 0;  // keys that open the chest in one round; 0 hides the key panel

  MineBoard() = default;
  MineBoard(int32_t mineCount, MineChanceModel chanceModel) : MineCount(mineCount), ChanceModel(std::move(chanceModel)) {}

  static auto JsonFields() {
    return std::tuple{JsonField("mine_count", &MineBoard::MineCount), JsonField("chance_model", &MineBoard::ChanceModel),
                      JsonField("key_spawn_chance", &MineBoard::KeySpawnChance),
                      JsonField("required_keys", &MineBoard::RequiredKeys)};
  }
};

struct MineRiskModel {
  int32_t CellCount = 0;
  std::vector<MineBoard> Boards;  // in board-index order

  MineRiskModel() = default;
  MineRiskModel(int32_t cellCount, std::vector<MineBoard> boards) : CellCount(cellCount), Boards(std::move(boards)) {}

  static auto JsonFields() {
    return std::tuple{JsonField("cell_count", &MineRiskModel::CellCount), JsonField("boards", &MineRiskModel::Boards)};
  }
};

struct MineSegmentModel : PlayCountSegmentedModel {
  std::vector<MineRiskModel> Risks;  // in risk-index order

  MineSegmentModel() = default;
  MineSegmentModel(int32_t minPlayCount, std::vector<MineRiskModel> risks)
      : PlayCountSegmentedModel(minPlayCount), Risks(std::move(risks)) {}

  static auto JsonFields() {
    return std::tuple_cat(PlayCountSegmentedModel::JsonFields(), std::tuple{JsonField("risks", &MineSegmentModel::Risks)});
  }
};

struct MineModel : BaseMineLogicModel<MineSegmentModel> {
  static constexpr std::string_view kRemoteKey = "mine_model_v2";
  using BaseMineLogicModel::BaseMineLogicModel;
  static auto JsonFields() { return BaseFields<MineModel>(); }
};

// ---- Thimbles

struct ThimbleRiskModel {
  int32_t ItemCount = 0;   // cups with a ball
  float Probability = 0;   // chance (0 to 1) that the pick wins
  float Multiplier = 0;

  static auto JsonFields() {
    return std::tuple{JsonField("item_count", &ThimbleRiskModel::ItemCount),
                      JsonField("probability", &ThimbleRiskModel::Probability),
                      JsonField("multiplier", &ThimbleRiskModel::Multiplier)};
  }
};

struct ThimbleBoardModel {
  int32_t CellCount = 0;  // cups
  std::vector<ThimbleRiskModel> Risks;

  static auto JsonFields() {
    return std::tuple{JsonField("cell_count", &ThimbleBoardModel::CellCount), JsonField("risks", &ThimbleBoardModel::Risks)};
  }
};

struct ThimbleSegmentModel : PlayCountSegmentedModel {
  std::vector<ThimbleBoardModel> Boards;

  static auto JsonFields() {
    return std::tuple_cat(PlayCountSegmentedModel::JsonFields(), std::tuple{JsonField("boards", &ThimbleSegmentModel::Boards)});
  }
};

struct ThimbleModel : BaseMineLogicModel<ThimbleSegmentModel> {
  static constexpr std::string_view kRemoteKey = "thimble_model";
  using BaseMineLogicModel::BaseMineLogicModel;
  static auto JsonFields() { return BaseFields<ThimbleModel>(); }
};

// ---- Classic Tower

struct ClassicTowerChanceModel {
  std::vector<float> Multipliers;       // entry n: the multiplier after n + 1 rows
  std::vector<float> WinProbabilities;  // entry k: weight of a round that allows exactly k safe rows

  ClassicTowerChanceModel() = default;
  ClassicTowerChanceModel(std::vector<float> multipliers, std::vector<float> winProbabilities)
      : Multipliers(std::move(multipliers)), WinProbabilities(std::move(winProbabilities)) {}

  float GetMultiplierByRevealCount(int32_t revealCount) const { return LastPositiveMultiplier(Multipliers, revealCount); }

  static auto JsonFields() {
    return std::tuple{JsonField("multipliers", &ClassicTowerChanceModel::Multipliers),
                      JsonField("win_probabilities", &ClassicTowerChanceModel::WinProbabilities)};
  }
};

struct ClassicTowerRiskModel {
  int32_t MineCountByRow = 0;
  ClassicTowerChanceModel ChanceModel;

  ClassicTowerRiskModel() = default;
  ClassicTowerRiskModel(int32_t mineCountByRow, ClassicTowerChanceModel chanceModel)
      : MineCountByRow(mineCountByRow), ChanceModel(std::move(chanceModel)) {}

  static auto JsonFields() {
    return std::tuple{JsonField("mine_count_by_row", &ClassicTowerRiskModel::MineCountByRow),
                      JsonField("chance_model", &ClassicTowerRiskModel::ChanceModel)};
  }
};

struct ClassicTowerBoardModel {
  int32_t RowCount = 0;
  int32_t ColumnCount = 0;
  std::vector<ClassicTowerRiskModel> Risks;  // at most five

  ClassicTowerBoardModel() = default;
  ClassicTowerBoardModel(int32_t rowCount, int32_t columnCount, std::vector<ClassicTowerRiskModel> risks)
      : RowCount(rowCount), ColumnCount(columnCount), Risks(std::move(risks)) {}

  static auto JsonFields() {
    return std::tuple{JsonField("row_count", &ClassicTowerBoardModel::RowCount),
                      JsonField("column_count", &ClassicTowerBoardModel::ColumnCount),
                      JsonField("risks", &ClassicTowerBoardModel::Risks)};
  }
};

struct ClassicTowerSegmentModel : PlayCountSegmentedModel {
  std::vector<ClassicTowerBoardModel> Boards;

  ClassicTowerSegmentModel() = default;
  ClassicTowerSegmentModel(std::vector<ClassicTowerBoardModel> boards, int32_t minPlayCount)
      : PlayCountSegmentedModel(minPlayCount), Boards(std::move(boards)) {}

  static auto JsonFields() {
    return std::tuple_cat(PlayCountSegmentedModel::JsonFields(),
                          std::tuple{JsonField("boards", &ClassicTowerSegmentModel::Boards)});
  }
};

struct ClassicTowerModel : BaseMineLogicModel<ClassicTowerSegmentModel> {
  static constexpr std::string_view kRemoteKey = "classic_tower_model";
  static constexpr int32_t kMaxRiskCount = 5;
  int32_t FirstStepTutorialCount = 0;  // rows the first-step tutorial may guide; 0 switches it off

  using BaseMineLogicModel::BaseMineLogicModel;
  static auto JsonFields() {
    return std::tuple_cat(BaseFields<ClassicTowerModel>(),
                          std::tuple{JsonField("first_step_tutorial_count", &ClassicTowerModel::FirstStepTutorialCount)});
  }
};

// ---- refusal at load

// The most cells one board may have (the cell pool's maximum).
inline constexpr int32_t kMaxCellCount = 1000;

// std::invalid_argument naming the key and the field ("\"mine_model_v2\": segments[0].risks[1].boards[0].
// mine_count 25 must be below cell_count 25") for a model that cannot be played.
void ValidateModel(const MineModel& model);
void ValidateModel(const ThimbleModel& model);
void ValidateModel(const ClassicTowerModel& model);

// The module's reader: the text read as T (none for an empty text or null), then ValidateModel.
template <class T>
std::any ParseValidated(const std::string& json) {
  std::shared_ptr<const T> model = ConvertConfigModel<std::shared_ptr<const T>>(json, nullptr);
  if (!model) return {};
  ValidateModel(*model);
  return model;
}

}  // namespace tovak::game
