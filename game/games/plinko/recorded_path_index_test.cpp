#include "game/games/plinko/recorded_path_index.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace tovak::game {
namespace {

// The entries of `slot` for `rowCount` rows as a pass over the whole data meets them.
std::vector<const PathData*> PlainScan(const RowDataWrapper& data, int32_t rowCount, int32_t slot) {
  std::vector<const PathData*> found;
  for (const RowData& row : *data.RowData) {
    if (row.RowCount != rowCount) continue;
    for (const PathData& entry : row.PathData)
      if (entry.SlotIndex == slot) found.push_back(&entry);
  }
  return found;
}

// Seeded data with several rows of one size, slots listed out of order and more than once, slots
// without paths, and a slot index the board does not have.
std::shared_ptr<RowDataWrapper> RandomData(uint32_t seed) {
  std::mt19937 random(seed);
  auto data = std::make_shared<RowDataWrapper>();
  data->RowData.emplace();
  const int rows = 1 + static_cast<int>(random() % 6);
  for (int r = 0; r < rows; ++r) {
    RowData& row = data->RowData->emplace_back(8 + 4 * static_cast<int32_t>(random() % 3));
    const int entries = static_cast<int>(random() % 30);
    for (int e = 0; e < entries; ++e) {
      PathData& entry = row.PathData.emplace_back(static_cast<int32_t>(random() % 20) - 2);
      const int paths = static_cast<int>(random() % 3);
      for (int p = 0; p < paths; ++p) entry.Paths.emplace_back(std::vector<engine::Vector2>{{1.0f * p, 2}});
    }
  }
  return data;
}

TEST(RecordedPathIndexTest, ListsEachSlotsEntriesAsAPassOverTheDataFindsThem) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    const std::shared_ptr<RowDataWrapper> data = RandomData(seed);
    for (int32_t rowCount : {8, 12, 16, 20}) {
      RecordedPathIndex index;
      index.Build(data, rowCount);
      ASSERT_TRUE(index.IsFor(data.get(), rowCount));
      for (int32_t slot = -4; slot <= 22; ++slot) {
        const std::span<const PathData* const> listed = index.EntriesFor(slot);
        EXPECT_EQ(std::vector<const PathData*>(listed.begin(), listed.end()), PlainScan(*data, rowCount, slot))
            << "seed " << seed << ", rows " << rowCount << ", slot " << slot;
      }
    }
  }
}

// Slot numbers spread far apart (outside data) are found by a search of the lists, with the same answers.
TEST(RecordedPathIndexTest, FindsSlotsSpreadFarApartAsAPassOverTheDataFindsThem) {
  auto data = std::make_shared<RowDataWrapper>();
  data->RowData.emplace();
  RowData& row = data->RowData->emplace_back(8);
  for (int32_t slot : {2000000, -5, 3, 2000000, 3, 70000}) row.PathData.emplace_back(slot);
  RecordedPathIndex index;
  index.Build(data, 8);
  for (int32_t slot : {-6, -5, 0, 3, 4, 70000, 1999999, 2000000, 2000001}) {
    const std::span<const PathData* const> listed = index.EntriesFor(slot);
    EXPECT_EQ(std::vector<const PathData*>(listed.begin(), listed.end()), PlainScan(*data, 8, slot)) << "slot " << slot;
  }
}

TEST(RecordedPathIndexTest, IsBuiltForOneDataAndRowCountAndHoldsNothingWithoutData) {
  const std::shared_ptr<RowDataWrapper> data = RandomData(7);
  const auto other = std::make_shared<RowDataWrapper>(*data);
  RecordedPathIndex index;
  EXPECT_TRUE(index.EntriesFor(0).empty());
  index.Build(data, 8);
  EXPECT_TRUE(index.IsFor(data.get(), 8));
  EXPECT_FALSE(index.IsFor(data.get(), 12));
  EXPECT_FALSE(index.IsFor(other.get(), 8));
  index.Build(std::make_shared<RowDataWrapper>(), 8);
  for (int32_t slot = -2; slot < 18; ++slot) EXPECT_TRUE(index.EntriesFor(slot).empty());
}

}  // namespace
}  // namespace tovak::game
