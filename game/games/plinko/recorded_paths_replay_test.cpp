// Every packaged recorded path, replayed by play chips on the board the game builds, lands in the slot
// it is filed under: the slot's own collision takes the chip.

#include <gtest/gtest.h>

#include <map>
#include <vector>
#include <memory>
#include <string>

#include "engine/resources/resources.h"
#include "game/games/plinko/brotli_tools.h"
#include "game/games/plinko/plinko_board_test_util.h"
#include "game/games/plinko/recorded_paths_loader.h"
#include "game/games/plinko/row_data.h"

namespace tovak::game {
namespace {

using namespace plinko_test;

std::shared_ptr<const RowDataWrapper> PackagedPaths() {
  const auto bytes = engine::Resources::LoadBytes(kRecordedPathsResource);
  if (!bytes) return nullptr;
  return std::make_shared<const RowDataWrapper>(BrotliTools::DecompressBytes(*bytes));
}

TEST(RecordedPathsReplayTest, EveryPackagedPathLandsInItsSlot) {
  BindBus();
  const auto paths = PackagedPaths();
  ASSERT_TRUE(paths && paths->RowData);
  std::map<int32_t, const RowData*> byRows;
  for (const RowData& row : *paths->RowData) byRows[row.RowCount] = &row;
  // The packaged boards' row counts, each with every slot and its full set of paths.
  ASSERT_EQ(byRows.size(), 3u);
  for (int32_t rows : {8, 12, 16}) ASSERT_TRUE(byRows.count(rows)) << rows;

  for (const auto& [rows, row] : byRows) {
    engine::testing::World world(kStepMs);
    const float pegRadius = rows == 8 ? 22.0f : rows == 12 ? 18.0f : 14.0f;
    const float chipRadius = rows == 8 ? 44.0f : rows == 12 ? 34.0f : 26.0f;
    auto board = MakePlayBoard(world, rows, SlotModels(std::vector<float>(static_cast<size_t>(rows + 1), 1)), pegRadius);
    LayPlinkoPegs(board, rows, pegRadius);
    world.StepFor(500);

    // Every path at once: the chips never touch each other.
    std::vector<DeterministicPlinkoChip*> chips;
    std::vector<int32_t> expected;
    ASSERT_EQ(row->PathData.size(), static_cast<size_t>(rows + 1));
    for (const PathData& slot : row->PathData) {
      EXPECT_EQ(slot.Paths.size(), static_cast<size_t>(PathData::PathLimit)) << "rows " << rows << " slot " << slot.SlotIndex;
      for (const Path& path : slot.Paths) {
        ASSERT_FALSE(path.Points.empty());
        board.chipSpawner->Spawn(DeterministicChipArgs(1, 0, chipRadius, path.Points));
        chips.push_back(board.chipSpawner->ChipPool()->GetActiveObjects().back());
        expected.push_back(slot.SlotIndex);
      }
    }
    ASSERT_LE(chips.size(), 200u) << "more paths than the pool holds chips";
    std::vector<int32_t> landedIn(chips.size(), -1);
    engine::Subscription landed = EventBus::Instance().Get<SlotCollectedChipEvent>().Subscribe(
        [&](const SlotCollectedChipEvent& e) {
          const size_t k = FindChipTakenBy(*e.Slot, chips, landedIn);
          if (k < chips.size()) landedIn[k] = e.Slot->Index();
        });
    world.StepUntil([&] { return board.chipSpawner->ChipPool()->GetActiveObjects().empty(); }, 700);
    for (size_t i = 0; i < chips.size(); ++i)
      EXPECT_EQ(landedIn[i], expected[i]) << "rows " << rows << ", chip " << i << " (-1: it reached no slot)";
  }
}

}  // namespace
}  // namespace tovak::game
