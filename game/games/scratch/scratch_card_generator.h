#pragma once
// ScratchCardGenerator: decides a scratch card before it is shown. It draws the prize from the card
// type's prize table (its sampler) and lays out every cell's value so that, on a winning card, exactly the
// prize value occurs winning_item_count (w) times and no other value reaches w; on a losing card no value
// reaches w and no losing item's multiplier appears. It follows the menu's segment through
// ScratchSegmentChangeEvent while it lives. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/subscription.h"
#include "game/games/scratch/scratch_events.h"
#include "game/games/scratch/scratch_models.h"

namespace tovak::game {

struct ScratchCardOutcome {
  ScratchCardItemModel prize;
  std::vector<float> cells;  // one prize multiplier per cell, in cell order
};

class ScratchCardGenerator {
 public:
  static constexpr const char* kNotEnoughUniqueItems =
      "Not enough unique items to fill the card without breaking max unique item count constraint. Filling with random values.";

  // Takes a copy of the segment (its card types share the model's samplers) and follows segment changes
  // until it is destroyed. The bus must have the scratch messages registered.
  explicit ScratchCardGenerator(SegmentedScratchCardModel segment);

  // One card of the current segment's type at cardIndex; std::out_of_range for an index outside it.
  ScratchCardOutcome Generate(int32_t cardIndex = 0);

  // The values other than the prize that fill `cells` up to `total`, at most w - 1 of each (the card's
  // values are then shuffled). Logs kNotEnoughUniqueItems and extends the pool with values above the
  // table's maximum when the table is too small. `others` are the table's positive multipliers in item
  // order; it needs at least two and w >= 2 (the model's limits).
  static void Fill(std::vector<float>& cells, const std::vector<float>& others, int32_t total, int32_t w);

  const SegmentedScratchCardModel& CurrentSegment() const { return current_segment_; }

 private:
  void OnSegmentChanged(const ScratchSegmentChangeEvent& e);

  SegmentedScratchCardModel current_segment_;
  engine::Subscription segment_changes_;
};

}  // namespace tovak::game
