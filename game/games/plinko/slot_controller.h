#pragma once
// SlotController: lays out the bottom row of slots for a board and risk, from its pool, and colours them
// by threshold bands (or along a gradient when the board has no thresholds). Main thread only.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "engine/ui/rect_transform.h"
#include "game/games/plinko/plinko_board_models.h"
#include "game/foundation/collections/object_pool.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/games/plinko/slot.h"

namespace tovak::game {

class SlotController : public TovakBehaviour {
 public:
  // ---- layout data
  engine::Prefab<Slot> slot;
  std::vector<engine::Color> colors;  // gradient stops; used without thresholds
  std::vector<engine::Color> nonGradientColors{engine::Color{240.0f / 255, 174.0f / 255, 61.0f / 255, 1},
                                               engine::Color{237.0f / 255, 115.0f / 255, 46.0f / 255, 1},
                                               engine::Color{226.0f / 255, 51.0f / 255, 36.0f / 255, 1}};

  engine::RectTransform* MyRect();
  int32_t SlotCount() const { return slot_count_; }
  const std::vector<Slot*>& SpawnedSlots() const { return spawned_slots_; }

  // Lays out lastRowPegCount - 1 slots of width `spacing` between the last row's pegs, the controller
  // (lastRowPegCount - 1) * spacing + pegRadius wide; slot i gets slotModels[i] (missing models read as
  // multiplier 0). The centre slot enters first, the others 0.1 s later per step outwards.
  void Setup(int32_t lastRowPegCount, float spacing, float pegRadius, const std::vector<SlotModel>& slotModels,
             std::optional<std::vector<float>> thresholds);
  // Gives the current slots new models (another risk) and colours them anew.
  void UpdateMultipliersWith(const std::vector<SlotModel>& slotModels, std::optional<std::vector<float>> thresholds);
  // Colours the current slots for these multipliers: with thresholds by band (black text on the first
  // band), else along the gradient with white text.
  void UpdateColors(const std::vector<float>& multipliers, const std::optional<std::vector<float>>& thresholds,
                    int32_t slotCount);

  // The band of a multiplier: the index of the first threshold (ascending) above it; the count of
  // thresholds when none is. Stateless.
  static size_t BandOf(float multiplier, const std::vector<float>& sortedThresholds);

 protected:
  void OnDestroy() override;

 private:
  static std::vector<float> MultipliersOf(const std::vector<SlotModel>& models);

  engine::Ref<engine::RectTransform> my_rect_;
  std::optional<ObjectPool<Slot>> pool_;
  std::optional<std::vector<float>> thresholds_;
  std::vector<Slot*> spawned_slots_;
  int32_t slot_count_ = 0;
};

}  // namespace tovak::game
