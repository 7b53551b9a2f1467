#include "game/games/plinko/plinko_models.h"

namespace tovak::game {

std::vector<SlotModel> PlinkoBoardModel::GetSlotsByRisk(int32_t riskIndex) const {
  std::vector<SlotModel> slots;
  if (!ChanceItems) return slots;
  slots.reserve(ChanceItems->size());
  for (const ChanceItem& item : *ChanceItems) slots.push_back(item.GetSlotByRisk(riskIndex));
  return slots;
}

}  // namespace tovak::game
