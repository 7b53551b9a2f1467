/*
 * Sorts the path entries of one board size by landing slot and answers lookups with a view into
 * the sorted list. Build fills the lists and, when the slot numbers lie close together, a table of
 * start offsets; EntriesFor uses that table or falls back to a binary search. The views point into
 * the index's own storage, so the next Build invalidates them.
 */
#include "game/games/plinko/recorded_path_index.h"

#include <algorithm>
#include <utility>

namespace tovak::game {
namespace {
// A board has a few dozen slots; data whose slot numbers spread wider than this is searched instead.
constexpr int64_t kMaxStartedSlots = 4096;
}  // namespace

void RecordedPathIndex::Build(std::shared_ptr<const RowDataWrapper> data, int32_t rowCount) {
  data_ = std::move(data);
  row_count_ = rowCount;
  slots_.clear();
  entries_.clear();
  starts_.clear();
  if (!data_ || !data_->RowData) return;
  std::vector<std::pair<int32_t, const PathData*>> bySlot;
  for (const RowData& row : *data_->RowData) {
    if (row.RowCount != rowCount) continue;
    // The stored addresses point into the rows held by data_, so those rows must not be changed
    // while the index is in use.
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
  if (slots_.empty()) return;
  // Widened to 64 bits because the distance between two 32-bit slot numbers can overflow 32 bits.
  const int64_t span = static_cast<int64_t>(slots_.back()) - slots_.front() + 1;
  if (span > kMaxStartedSlots) return;
  first_slot_ = slots_.front();
  starts_.resize(static_cast<size_t>(span) + 1);
  size_t at = 0;
  // Runs one step past the last slot to store the end offset. Slots 3, 3, 5 give starts 0, 2, 2,
  // 3: slot 3 spans 0 to 2, and slot 4 spans 2 to 2, which is empty.
  for (int64_t i = 0; i <= span; ++i) {
    while (at < slots_.size() && slots_[at] < first_slot_ + i) ++at;
    starts_[static_cast<size_t>(i)] = static_cast<uint32_t>(at);
  }
}

std::span<const PathData* const> RecordedPathIndex::EntriesFor(int32_t slot) const {
  if (!starts_.empty()) {
    const int64_t i = static_cast<int64_t>(slot) - first_slot_;
    // The final offset is only an end mark, so a slot needs a following offset to count as listed.
    if (i < 0 || i + 1 >= static_cast<int64_t>(starts_.size())) return {};
    const uint32_t first = starts_[static_cast<size_t>(i)];
    return {entries_.data() + first, starts_[static_cast<size_t>(i) + 1] - first};
  }
  const auto [first, last] = std::equal_range(slots_.begin(), slots_.end(), slot);
  return {entries_.data() + (first - slots_.begin()), static_cast<size_t>(last - first)};
}

}  // namespace tovak::game
