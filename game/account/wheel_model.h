#pragma once
// The prize wheels ("fortune_wheel", the free wheel, and "special_wheel", the paid one): the slices with
// their rewards and weights, and the draw of the winning slice.
//
// NOTE: the wheel's JSON names are lower snake case but a slice's "displayChance" and
// "rewardedVideoMultiplier" are lower camel case.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/math.h"
#include "game/account/html_color.h"
#include "game/foundation/persistence/json_converters.h"
#include "game/foundation/events/products.h"

namespace tovak::game {

// One slice.
struct FortuneWheelItemModel {
  ProductItem Reward;  // a slice without one pays 0 gems
  int32_t DisplayChance = 0;  // the percentage shown to the player; the draw does not use it
  int32_t Chance = 0;         // the weight in the draw; below 0 counts as 0
  std::optional<engine::Color> Color;  // none: the wheel screen's own colour
  int32_t RewardedVideoMultiplier = 0;
  int32_t Index = 0;  // position in the wheel's Items, set by UpdateIndex; not in JSON

  // The reward's product type with Reward.Value * RewardedVideoMultiplier (held at the 64-bit limits).
  ProductItem RewardedVideoReward() const;

  static auto JsonFields() {
    return std::tuple{JsonField("reward", &FortuneWheelItemModel::Reward),
                      JsonField("displayChance", &FortuneWheelItemModel::DisplayChance),
                      JsonField("chance", &FortuneWheelItemModel::Chance),
                      JsonField("color", &FortuneWheelItemModel::Color, OptionalColorConverter()),
                      JsonField("rewardedVideoMultiplier", &FortuneWheelItemModel::RewardedVideoMultiplier)};
  }
};

// A free-wheel prize drawn and not yet collected, stored under "fwpr" in the commit that uses the spin:
// the slice as it was drawn and its place on the wheel.
struct FortuneWheelPendingReward {
  FortuneWheelItemModel Slice;
  int32_t Index = 0;

  static auto JsonFields() {
    return std::tuple{JsonField("slice", &FortuneWheelPendingReward::Slice), JsonField("index", &FortuneWheelPendingReward::Index)};
  }
};

struct WheelModel {
  int64_t IntervalMs = 0;  // between two free spins
  std::vector<FortuneWheelItemModel> Items;  // in wheel order
  std::string MostValuedSliceColorHex;

  // MostValuedSliceColorHex as an HTML colour; none when it is missing or no colour.
  std::optional<engine::Color> MostValuedSliceColor() const { return TryParseHtmlColor(MostValuedSliceColorHex); }

  // Numbers the slices 0 .. n-1 in list order.
  void UpdateIndex();

  // The winning slice: r uniform in [0, total weight) from engine::Random, then the first slice whose
  // running weight exceeds r. std::logic_error "FortuneWheel has no items." without slices and "Total
  // chance must be greater than zero." without a positive weight; std::overflow_error when the weights
  // sum beyond 32 bits. The reference points into Items.
  const FortuneWheelItemModel& Run() const;

  static auto JsonFields() {
    return std::tuple{JsonField("interval_ms", &WheelModel::IntervalMs), JsonField("items", &WheelModel::Items),
                      JsonField("most_valued_color", &WheelModel::MostValuedSliceColorHex)};
  }
};

}  // namespace tovak::game
