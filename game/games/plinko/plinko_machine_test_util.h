#pragma once
// Pieces of the machine's tests and benchmark: board models of a given slot count, a standard machine
// wired to a board built by the game's layout code, and a synthetic path set whose every path runs
// straight down into its slot.

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/game_object.h"
#include "game/games/plinko/plinko_board_layout.h"
#include "game/games/plinko/plinko_board_test_util.h"
#include "game/games/plinko/plinko_machines.h"
#include "game/games/plinko/plinko_models.h"
#include "game/games/plinko/row_data.h"

namespace tovak::game::plinko_test {

// A board of `slotCount` slots with `riskCount` risks: slot i pays (i + 1) * (risk + 1) / 10.
inline PlinkoBoardModel BoardModel(int32_t slotCount, int32_t riskCount = 3,
                                   std::optional<std::vector<SlotProbability>> winPercentages = std::nullopt,
                                   float pegRadius = 22, float chipRadius = 44) {
  PlinkoBoardModel board;
  board.PegRadius = pegRadius;
  board.ChipRadius = chipRadius;
  board.SpawnCount = 1;
  board.Bets = std::vector<int64_t>{10, 20, 50};
  std::vector<ChanceItem> items;
  for (int32_t slot = 0; slot < slotCount; ++slot) {
    std::vector<SlotModel> byRisk;
    for (int32_t risk = 0; risk < riskCount; ++risk)
      byRisk.emplace_back(std::nullopt, static_cast<float>((slot + 1) * (risk + 1)) / 10.0f, 0);
    items.emplace_back(std::move(byRisk));
  }
  board.ChanceItems = std::move(items);
  board.WinPercentages = std::move(winPercentages);
  return board;
}

// Every weight on `slot` of `slotCount`, for each of `riskCount` risks.
inline std::vector<std::vector<float>> AllOn(int32_t slot, int32_t slotCount, int32_t riskCount = 3) {
  std::vector<float> weights(static_cast<size_t>(slotCount), 0.0f);
  weights[static_cast<size_t>(slot)] = 1.0f;
  return std::vector<std::vector<float>>(static_cast<size_t>(riskCount), weights);
}

// For each row count, one path per slot, straight down from the chip layer's centre line into the slot.
inline std::shared_ptr<const RowDataWrapper> StraightPaths(const std::vector<int32_t>& rowCounts, float step = 12) {
  auto wrapper = std::make_shared<RowDataWrapper>();
  wrapper->RowData.emplace();
  for (int32_t rows : rowCounts) {
    RowData row(rows);
    for (int32_t slot = 0; slot <= rows; ++slot) {
      PathData entry(slot);
      const engine::Vector2 end = SlotCentreInChipLayer(slot, rows + 1, rows);
      entry.Paths.emplace_back(StraightPath({end.x, 0}, end, step));
      row.PathData.push_back(std::move(entry));
    }
    wrapper->RowData->push_back(std::move(row));
  }
  return wrapper;
}

// A standard machine on a fresh board under `parent` (the scene root when null), active.
inline StandardPlinkoMachine* MakeStandardMachine(engine::RectTransform* parent = nullptr) {
  return AddPlinkoMachine<StandardPlinkoMachine>(BuildPlinkoBoard<DeterministicChipSpawner>(parent));
}

}  // namespace tovak::game::plinko_test
