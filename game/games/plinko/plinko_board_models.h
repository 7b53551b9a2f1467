#pragma once
// The parts of the Plinko board model every board shares: a slot position's slot per risk, the slot's
// multiplier and effect, and the chargeable bonus a slot may carry.

#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "game/foundation/persistence/json_converters.h"

namespace tovak::game {

struct ChargeableSlot {
  int32_t ChargeCount = 0;
  float FewerTime = 0;
  float BonusMultiplier = 0;

  ChargeableSlot() = default;
  ChargeableSlot(int32_t chargeCount, float fewerTime, float bonusMultiplier)
      : ChargeCount(chargeCount), FewerTime(fewerTime), BonusMultiplier(bonusMultiplier) {}

  static auto JsonFields() {
    return std::tuple{JsonField("charge_count", &ChargeableSlot::ChargeCount),
                      JsonField("fewer_time", &ChargeableSlot::FewerTime),
                      JsonField("bonus_multiplier", &ChargeableSlot::BonusMultiplier)};
  }
};

struct SlotModel {
  std::optional<ChargeableSlot> Bonus;
  float Multiplier = 0;
  int32_t EffectType = 0;

  SlotModel() = default;
  SlotModel(std::optional<ChargeableSlot> bonus, float multiplier, int32_t effectType)
      : Bonus(bonus), Multiplier(multiplier), EffectType(effectType) {}

  static auto JsonFields() {
    return std::tuple{JsonField("bonus", &SlotModel::Bonus), JsonField("multiplier", &SlotModel::Multiplier),
                      JsonField("effect_type", &SlotModel::EffectType)};
  }
};

// One slot position of a board: its slot per risk.
struct ChanceItem {
  std::vector<SlotModel> SlotModels;

  ChanceItem() = default;
  explicit ChanceItem(std::vector<SlotModel> slotModels) : SlotModels(std::move(slotModels)) {}

  // The slot at riskIndex; the first slot for an index outside the list; a slot with multiplier 0, no
  // bonus and effect 0 when there are none.
  SlotModel GetSlotByRisk(int32_t riskIndex) const {
    if (riskIndex >= 0 && static_cast<size_t>(riskIndex) < SlotModels.size()) return SlotModels[static_cast<size_t>(riskIndex)];
    if (!SlotModels.empty()) return SlotModels.front();
    return SlotModel(std::nullopt, 0, 0);
  }

  static auto JsonFields() { return std::tuple{JsonField("slot_by_risk", &ChanceItem::SlotModels)}; }
};

}  // namespace tovak::game
