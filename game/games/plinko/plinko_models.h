#pragma once
// The Plinko game's remote configuration ("plinko_model_v3"): the boards, their slots per risk, the
// landing weights by play count, the slot colour bands and the bet ladders by balance. Plain data read
// by the foundation's JSON mapping; a missing key keeps the default below, a missing list stays absent.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "game/games/plinko/plinko_board_models.h"
#include "game/account/segment_by_balance.h"
#include "game/foundation/persistence/json_converters.h"

namespace tovak::game {

// The landing weights of one play-count segment: per risk, one weight per slot, left to right.
struct SlotProbability {
  int32_t MinPlayCount = 0;
  std::optional<std::vector<std::vector<float>>> Probabilities;

  SlotProbability() = default;
  SlotProbability(int32_t minPlayCount, std::vector<std::vector<float>> probabilities)
      : MinPlayCount(minPlayCount), Probabilities(std::move(probabilities)) {}

  static auto JsonFields() {
    return std::tuple{JsonField("min_play_count", &SlotProbability::MinPlayCount),
                      JsonField("probabilities", &SlotProbability::Probabilities)};
  }
};

struct BetsWithDefaultIndex {
  std::optional<std::vector<int64_t>> Bets;
  int32_t DefaultIndex = 0;  // into Bets

  static auto JsonFields() {
    return std::tuple{JsonField("bets", &BetsWithDefaultIndex::Bets),
                      JsonField("default_index", &BetsWithDefaultIndex::DefaultIndex)};
  }
};

// The bet ladders, one per risk, offered from a gem balance on.
struct BetsByRiskSegment : SegmentByBalance {
  std::optional<std::vector<BetsWithDefaultIndex>> BetsByRisk;

  BetsByRiskSegment() = default;
  explicit BetsByRiskSegment(int64_t minBalance) : SegmentByBalance(minBalance) {}

  static auto JsonFields() {
    return std::tuple_cat(SegmentByBalance::JsonFields(),
                          std::tuple{JsonField("bets_by_risk", &BetsByRiskSegment::BetsByRisk)});
  }
};

struct PlinkoBoardModel {
  float ChipRadius = 0;  // side of a chip's square, in board layout units
  float PegRadius = 0;   // side of a peg's square, in board layout units
  int32_t SpawnCount = 0;
  // The old per-board bet ladder; in force only when the root model has no BetsByRiskSegments.
  std::optional<std::vector<int64_t>> Bets;
  std::optional<std::vector<ChanceItem>> ChanceItems;  // one per slot, left to right
  std::optional<std::vector<SlotProbability>> WinPercentages;
  std::optional<std::vector<std::vector<float>>> SlotColorThresholds;  // per risk, in any order

  PlinkoBoardModel() = default;
  PlinkoBoardModel(float chipRadius, float pegRadius, int32_t spawnCount, std::vector<ChanceItem> chanceItems,
                   std::vector<SlotProbability> winPercentages, std::vector<std::vector<float>> slotColorThresholds)
      : ChipRadius(chipRadius),
        PegRadius(pegRadius),
        SpawnCount(spawnCount),
        ChanceItems(std::move(chanceItems)),
        WinPercentages(std::move(winPercentages)),
        SlotColorThresholds(std::move(slotColorThresholds)) {}

  // Each slot's model at riskIndex, left to right (ChanceItem::GetSlotByRisk); a new list on every call,
  // empty when the board lists no slots. Any thread.
  std::vector<SlotModel> GetSlotsByRisk(int32_t riskIndex) const;

  static auto JsonFields() {
    return std::tuple{JsonField("chip_radius", &PlinkoBoardModel::ChipRadius),
                      JsonField("peg_radius", &PlinkoBoardModel::PegRadius),
                      JsonField("spawn_count", &PlinkoBoardModel::SpawnCount),
                      JsonField("bets", &PlinkoBoardModel::Bets),
                      JsonField("chance_items_v2", &PlinkoBoardModel::ChanceItems),
                      JsonField("win_percentages", &PlinkoBoardModel::WinPercentages),
                      JsonField("slot_color_thresholds", &PlinkoBoardModel::SlotColorThresholds)};
  }
};

struct PlinkoModel {
  static constexpr std::string_view kRemoteKey = "plinko_model_v3";

  int32_t SampleFactor = 1;         // multiplies the pre-drawn outcomes of every stored draw batch
  int32_t SampleSaveThreshold = 1;  // the draw batch is stored after every this many draws
  std::optional<std::vector<PlinkoBoardModel>> BoardModels;  // in selector order
  int32_t DefaultRiskFactorIndex = 0;  // kept as read; nothing acts on it
  std::optional<std::vector<BetsByRiskSegment>> BetsByRiskSegments;
  int64_t MinBalanceForPlay = 0;  // gems; 0 is no minimum
  bool ChipEffectsEnabled = false;

  PlinkoModel() = default;
  PlinkoModel(std::vector<PlinkoBoardModel> boardModels, int32_t defaultRiskFactorIndex)
      : BoardModels(std::move(boardModels)), DefaultRiskFactorIndex(defaultRiskFactorIndex) {}

  static auto JsonFields() {
    return std::tuple{JsonField("sample_factor", &PlinkoModel::SampleFactor),
                      JsonField("sample_save_threshold", &PlinkoModel::SampleSaveThreshold),
                      JsonField("boards", &PlinkoModel::BoardModels),
                      JsonField("default_risk_factor_index", &PlinkoModel::DefaultRiskFactorIndex),
                      JsonField("bets_by_risk_segments", &PlinkoModel::BetsByRiskSegments),
                      JsonField("min_balance_for_play", &PlinkoModel::MinBalanceForPlay),
                      JsonField("chip_effects_enabled", &PlinkoModel::ChipEffectsEnabled)};
  }
};

// Why the model cannot be played, as "plinko_model_v3: <field>: <reason>"; none when it can: the sample
// factor and save threshold must be at least 1 (and the factor small enough that a batch of the largest
// size still counts in 32 bits), there must be boards, each with slots, a chip count, a slot model for
// every risk, and win percentages (when given) with a segment from 0 plays, one weight list per risk of
// one non-negative weight per slot, summing above 0. Any thread.
std::optional<std::string> FindPlinkoModelFault(const PlinkoModel& model);
// The same checks for the sample settings alone, and for one board (`boardIndex` names it).
std::optional<std::string> FindPlinkoSamplingFault(const PlinkoModel& model);
std::optional<std::string> FindPlinkoBoardFault(const PlinkoBoardModel& board, size_t boardIndex);

}  // namespace tovak::game
