#pragma once
// The scratch-card game's remote configuration ("scratch_model"): the bets and, per play-count segment,
// the card types the board selector offers, each with its prize table and draw probabilities. Plain data
// read by the foundation's JSON mapping; a missing key keeps the default below.
//
// ParseScratchModel is the module's reader: it refuses a model the game cannot play (see its comment),
// naming the key and the field, and gives every card type its sampler before the model is shared, so
// that every copy of a card type (the menu's segment, a message's) draws from one batch.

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

struct ScratchCardItemModel {
  float Probability = 0;
  float Multiplier = 0;          // of the bet; 0 or less is a losing outcome, never a cell value
  float RewardedMultiplier = 0;  // paid instead after a rewarded video

  ScratchCardItemModel() = default;
  ScratchCardItemModel(float probability, float multiplier, float rewardedMultiplier)
      : Probability(probability), Multiplier(multiplier), RewardedMultiplier(rewardedMultiplier) {}

  bool IsWinning() const { return Multiplier > 0; }

  static auto JsonFields() {
    return std::tuple{JsonField("probability", &ScratchCardItemModel::Probability),
                      JsonField("multiplier", &ScratchCardItemModel::Multiplier),
                      JsonField("rewarded_multiplier", &ScratchCardItemModel::RewardedMultiplier)};
  }
};

// One card type: its cell count, how many equal cells win, and its prize table.
struct ScratchCardModel : BaseDistributorModel {
  int32_t ItemCount = 0;
  int32_t WinningItemCount = 0;
  std::vector<ScratchCardItemModel> Items;

  ScratchCardModel() = default;
  ScratchCardModel(int32_t itemCount, int32_t winningItemCount, std::vector<ScratchCardItemModel> items)
      : ItemCount(itemCount), WinningItemCount(winningItemCount), Items(std::move(items)) {}

  // The items' probabilities in item order.
  std::vector<float> Probabilities() const override;
  // One prize draw from the sampler (built on first need). Main thread only.
  const ScratchCardItemModel& GetItem();

  static auto JsonFields() {
    return std::tuple{JsonField("item_count", &ScratchCardModel::ItemCount),
                      JsonField("winning_item_count", &ScratchCardModel::WinningItemCount),
                      JsonField("items", &ScratchCardModel::Items)};
  }
};

struct SegmentedScratchCardModel : PlayCountSegmentedModel {
  std::vector<ScratchCardModel> Cards;  // indexed by the board selector

  static auto JsonFields() {
    return std::tuple_cat(PlayCountSegmentedModel::JsonFields(), std::tuple{JsonField("cards", &SegmentedScratchCardModel::Cards)});
  }
};

struct ScratchModel : PlayCountSegmentedModelContainer<SegmentedScratchCardModel> {
  static constexpr std::string_view kRemoteKey = "scratch_model";

  std::vector<int64_t> BetAmounts;  // in selector order

  // NOTE: the segment list is "segmented_cards" here, "segments" in the other games.
  static auto JsonFields() {
    return std::tuple_cat(RewardedClaimEnabledModel::JsonFields(),
                          std::tuple{JsonField("bet_amounts", &ScratchModel::BetAmounts),
                                     JsonField("segmented_cards", &ScratchModel::Segments)});
  }
};

// The limits a playable model keeps.
inline constexpr int32_t kScratchMaxItemCount = 50;  // the card view pools at most 50 cells
inline constexpr float kScratchProbabilityTolerance = 1e-3f;

// Why `model` cannot be played, "" when it can: a bet list that is empty or holds a bet below 1; no
// segment; a segment without card types; a card type with item_count outside 1..50, winning_item_count
// below 2 or above item_count, an empty prize table, a negative or non-finite number, probabilities
// that do not total 1, or fewer than two distinct positive multipliers (the cell fill needs them). The
// reason names the field as a JSON path ("segmented_cards[0].cards[1].winning_item_count"). Any thread.
std::string WhyScratchModelCannotPlay(const ScratchModel& model);

// The module's reader of "scratch_model": an empty std::any for an empty text or the JSON null;
// std::invalid_argument for a text that is no model or one that cannot be played ("\"scratch_model\"
// <field>: <reason>"); otherwise a std::shared_ptr<const ScratchModel> whose card types have their
// samplers. Any thread.
std::any ParseScratchModel(const std::string& json);

}  // namespace tovak::game
