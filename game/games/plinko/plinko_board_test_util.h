#pragma once
// Shared pieces of the board tests: a world of 20 ms frames (one frame is one physics step) with the
// bus bound, a board built by the game's own layout code, and straight recorded paths.

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/event_bus.h"
#include "game/games/plinko/peg_board_utils.h"
#include "game/games/plinko/plinko_board_layout.h"
#include "game/games/plinko/slot.h"
#include "game/games/plinko/slot_collected_chip_event.h"

namespace tovak::game::plinko_test {

constexpr double kStepMs = 20.0;

inline void BindBus() {
  Bootstrapper::Initialize();
  RegisterPlinkoEvents();
  EventBus::ClearAllSubscribersForTests();
}

// A slot row of `count` models with these multipliers (effect Default unless given).
inline std::vector<SlotModel> SlotModels(const std::vector<float>& multipliers, const std::vector<int32_t>& effects = {}) {
  std::vector<SlotModel> models;
  for (size_t i = 0; i < multipliers.size(); ++i)
    models.emplace_back(std::nullopt, multipliers[i], i < effects.size() ? effects[i] : 0);
  return models;
}

// Points from `from` to `to` (chip-layer coordinates), `step` units apart, both ends included.
inline std::vector<engine::Vector2> StraightPath(engine::Vector2 from, engine::Vector2 to, float step) {
  const engine::Vector2 d = to - from;
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  const int count = std::max(1, static_cast<int>(std::ceil(length / step)));
  std::vector<engine::Vector2> points;
  for (int i = 0; i <= count; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(count);
    points.push_back(from + d * t);
  }
  return points;
}

// The centre of slot `index` of a row of `slotCount` slots, in chip-layer coordinates.
inline engine::Vector2 SlotCentreInChipLayer(int32_t index, int32_t slotCount, int32_t rowCount) {
  const float h = kPlinkoBoardContainerSize.x / static_cast<float>(rowCount + 1);
  return {h * (static_cast<float>(index) - static_cast<float>(slotCount - 1) / 2.0f), kPlinkoSlotRowY - kPlinkoChipLayerY};
}

}  // namespace tovak::game::plinko_test

namespace tovak::game::plinko_test {

// The slots that reported a chip, in order, while it lives.
class SlotHits {
 public:
  SlotHits()
      : subscription_(EventBus::Instance().Get<SlotCollectedChipEvent>().Subscribe(
            [this](const SlotCollectedChipEvent& e) { slots.push_back(e.Slot.get()); })) {}
  std::vector<Slot*> slots;

 private:
  engine::Subscription subscription_;
};

// A board of the play chips with a slot row of `rowCount` rows' slots, its colliders sized and the
// spawner set up; `world` is stepped until it is.
inline PlinkoBoard<DeterministicChipSpawner> MakePlayBoard(engine::testing::World& world, int32_t rowCount,
                                                           const std::vector<SlotModel>& models, float pegRadius = 22) {
  PlinkoBoard<DeterministicChipSpawner> board = BuildPlinkoBoard<DeterministicChipSpawner>(nullptr);
  const engine::Vector2 spacing = PegBoardUtils::CalculateSpacing(kPlinkoStartPegCount, rowCount, kPlinkoBoardContainerSize);
  board.slotController->Setup(rowCount + 2, spacing.x, pegRadius, models, std::nullopt);
  auto setup = board.chipSpawner->Setup(kPlinkoStartPegCount, pegRadius, spacing.x);
  world.Run(setup);
  return board;
}

}  // namespace tovak::game::plinko_test
