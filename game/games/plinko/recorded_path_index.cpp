#include "game/games/plinko/recorded_path_index.h"

#include <algorithm>
#include <utility>

namespace tovak::game {

void RecordedPathIndex::Build(std::shared_ptr<const RowDataWrapper> data, int32_t rowCount) {
  data_ = std::move(data);
  row_count_ = rowCount;
  slots_.clear();
  entries_.clear();
  if (!data_ || !data_->RowData) return;
  std::vector<std::pair<int32_t, const PathData*>> bySlot;
  for (const RowData& row : *data_->RowData) {
    if (row.RowCount != rowCount) continue;
    for (const PathData& entry : row.PathData) bySlot.emplace_back(entry.SlotIndex, &entry);
  }
  // Stable: the entries of one slot keep the order a pass over the data meets them in.
  std::stable_sort(bySlot.begin(), bySlot.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  slots_.reserve(bySlot.size());
  entries_.reserve(bySlot.size());
  for (const auto& [slot, entry] : bySlot) {
    slots_.push_back(slot);
    entries_.push_back(entry);
  }
}

std::span<const PathData* const> RecordedPathIndex::EntriesFor(int32_t slot) const {
  const auto [first, last] = std::equal_range(slots_.begin(), slots_.end(), slot);
  return {entries_.data() + (first - slots_.begin()), static_cast<size_t>(last - first)};
}

}  // namespace tovak::game
