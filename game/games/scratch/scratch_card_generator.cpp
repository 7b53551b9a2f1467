/*
 * Turns a drawn prize into the full set of cell values for a scratch card. Generate draws from the
 * card type's distributor, puts down the winning cells if the prize is positive, and leaves the
 * rest to Fill, which adds values that cannot reach the winning count and shuffles the result. The
 * constructor and the segment handler both prepare the distributors, so Generate always finds them
 * ready.
 */
#include "game/games/scratch/scratch_card_generator.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/debug.h"
#include "game/foundation/collections/enumerable_utils.h"
#include "game/foundation/events/event_bus.h"

namespace tovak::game {

ScratchCardGenerator::ScratchCardGenerator(SegmentedScratchCardModel segment) : current_segment_(std::move(segment)) {
  for (ScratchCardModel& card : current_segment_.Cards) card.CreateDistributor();
  segment_changes_ = EventBus::Instance().Get<ScratchSegmentChangeEvent>().Subscribe(
      EventHandler<ScratchSegmentChangeEvent>(this, &ScratchCardGenerator::OnSegmentChanged));
}

void ScratchCardGenerator::OnSegmentChanged(const ScratchSegmentChangeEvent& e) {
  current_segment_ = e.Segment;
  for (ScratchCardModel& card : current_segment_.Cards) card.CreateDistributor();
}

ScratchCardOutcome ScratchCardGenerator::Generate(int32_t cardIndex) {
  if (cardIndex < 0 || static_cast<size_t>(cardIndex) >= current_segment_.Cards.size())
    throw std::out_of_range("card index " + std::to_string(cardIndex) + " is outside the segment's " +
                            std::to_string(current_segment_.Cards.size()) + " card types");
  ScratchCardModel& card = current_segment_.Cards[static_cast<size_t>(cardIndex)];
  ScratchCardOutcome outcome;
  outcome.prize = card.GetItem();
  const int32_t w = card.WinningItemCount;
  // A draw with multiplier 0 is a losing card: the cells stay empty here and Fill supplies all of
  // them.
  if (outcome.prize.Multiplier > 0) outcome.cells.assign(static_cast<size_t>(std::max(w, 0)), outcome.prize.Multiplier);
  std::vector<float> others;
  for (const ScratchCardItemModel& item : card.Items)
    if (item.Multiplier > 0) others.push_back(item.Multiplier);
  Fill(outcome.cells, others, card.ItemCount, w);
  return outcome;
}

void ScratchCardGenerator::Fill(std::vector<float>& cells, const std::vector<float>& others, int32_t total, int32_t w) {
  const std::vector<float> present = cells;  // the prize value on a winning card, nothing on a losing one
  // One copy short of w keeps a filler from winning. With 9 cells, w = 3, multipliers 1, 2, 5, 10
  // and prize 5, the pool holds 1, 2 and 10 twice each, exactly the 6 cells left.
  const size_t copies = static_cast<size_t>(std::max(w - 1, 0));
  std::vector<float> pool;
  std::vector<float> seen;
  for (float value : others) {
    if (std::find(seen.begin(), seen.end(), value) != seen.end()) continue;
    seen.push_back(value);
    // The prize already has its w copies, and another one from the pool would exceed that count.
    if (std::find(present.begin(), present.end(), value) != present.end()) continue;
    pool.insert(pool.end(), copies, value);
  }
  const int64_t remaining = std::max<int64_t>(0, int64_t{total} - static_cast<int64_t>(cells.size()));
  if (static_cast<int64_t>(pool.size()) < remaining) {
    engine::Debug::LogError(kNotEnoughUniqueItems);
    // With a single multiplier the step below would divide by zero, and with no copies to add the
    // loop would never end.
    if (others.size() < 2 || copies == 0)
      throw std::logic_error("a card fill needs at least two positive multipliers and two winning cells");
    const float max = *std::max_element(others.begin(), others.end());
    const float min = *std::min_element(others.begin(), others.end());
    // NOTE: the step divides the minimum alone: max - (min / (n - 1)).
    const float step = max - min / static_cast<float>(others.size() - 1);
    // A losing card in the same example has 8 pool values for 9 cells. The step is 10 - 1/3, about
    // 9.67, so two copies of 19.67 are added.
    for (int b = 1; static_cast<int64_t>(pool.size()) < remaining; ++b)
      pool.insert(pool.end(), copies, max + step * static_cast<float>(b));
  }
  // Shuffling before the cut makes the fillers a random choice from the pool; the second shuffle
  // spreads the prize cells, which until then stand at the front.
  EnumerableUtils::Shuffle(pool);
  cells.insert(cells.end(), pool.begin(), pool.begin() + remaining);
  EnumerableUtils::Shuffle(cells);
}

}  // namespace tovak::game
