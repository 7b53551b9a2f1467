#pragma once
// RecordedPathIndex: the recorded paths of one board size, listed by landing slot, so that a chip's path
// is chosen without passing every slot's entries. Built when the path data or the board size changes,
// then only read. Main thread.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "game/games/plinko/row_data.h"

namespace tovak::game {

class RecordedPathIndex {
 public:
  // Lists the entries of every row of `rowCount` rows; keeps `data` alive while it points into it.
  void Build(std::shared_ptr<const RowDataWrapper> data, int32_t rowCount);
  // Built for this data and board size.
  bool IsFor(const RowDataWrapper* data, int32_t rowCount) const { return data_.get() == data && row_count_ == rowCount; }
  // The entries that end in `slot`, in the order of the rows and of their entries in the data.
  std::span<const PathData* const> EntriesFor(int32_t slot) const;

 private:
  std::shared_ptr<const RowDataWrapper> data_;
  int32_t row_count_ = 0;
  // Parallel lists, by slot and within a slot in the order of the data.
  std::vector<int32_t> slots_;
  std::vector<const PathData*> entries_;
  // Where each slot from first_slot_ on starts in the lists, and where the last one ends, so a draw finds
  // its slot without a search. Empty when the data's slots lie too far apart: the lists are searched.
  int32_t first_slot_ = 0;
  std::vector<uint32_t> starts_;
};

}  // namespace tovak::game
