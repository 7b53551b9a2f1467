/*
 * Builds the bottom row from pooled slots and decides the colour of each one. Setup sizes the row,
 * takes slots out of the pool, places them and gives them their models, then UpdateColors paints
 * what was spawned; UpdateMultipliersWith repeats the model and colour steps on the same slots
 * without moving them. Both store the thresholds first, since their presence selects band colours
 * over the gradient. UpdateColors reaches the slots through spawned_slots_, so that list has to be
 * filled before it runs.
 */
#include "game/games/plinko/slot_controller.h"

#include <algorithm>
#include <cstdlib>

#include "game/foundation/runtime/engine_utils.h"

namespace tovak::game {

// Looked up on first use and cached; null when the transform is not a RectTransform, which Setup
// checks for.
engine::RectTransform* SlotController::MyRect() {
  if (!my_rect_) my_rect_ = dynamic_cast<engine::RectTransform*>(transform());
  return my_rect_.get();
}

void SlotController::OnDestroy() { spawned_slots_.clear(); }

void SlotController::Setup(int32_t lastRowPegCount, float spacing, float pegRadius,
                           const std::vector<SlotModel>& slotModels, std::optional<std::vector<float>> thresholds) {
  if (!pool_) pool_.emplace(slot, transform(), 9, 27, true);
  thresholds_ = std::move(thresholds);
  pool_->ResetPool();
  // The pool may hand the same slots out again below, so the old pointers must go or a slot would
  // be listed twice.
  spawned_slots_.clear();

  slot_count_ = std::max(lastRowPegCount - 1, 0);
  engine::RectTransform* rect = MyRect();
  if (rect) rect->SetSizeDelta({static_cast<float>(slot_count_) * spacing + pegRadius, rect->sizeDelta().y});
  const float height = rect ? rect->sizeDelta().y : 0;

  // With 10 pegs there are 9 slots and the centre is 4, so slot 0 waits 0.4 s. An even row starts
  // from the left of its two middle slots: 5 pegs give centre 1.
  const int32_t centre = (lastRowPegCount - 2) / 2;
  for (int32_t i = 0; i < slot_count_; ++i) {
    Slot* copy = pool_->GetObject();
    if (!copy) break;
    copy->gameObject()->SetSiblingIndex(i);
    // NOTE: the slots sit between the last row's pegs, one spacing apart around the centre line.
    if (engine::RectTransform* slotRect = copy->MyRect()) {
      slotRect->SetSizeDelta({spacing, height});
      // Offsets are symmetric about zero: 5 slots spaced 100 apart sit at -200, -100, 0, 100 and
      // 200.
      slotRect->SetAnchoredPosition({spacing * (static_cast<float>(i) - static_cast<float>(slot_count_ - 1) / 2.0f), 0});
    }
    const float delay = static_cast<float>(std::abs(i - centre)) * 0.1f;
    const SlotModel model = static_cast<size_t>(i) < slotModels.size() ? slotModels[static_cast<size_t>(i)] : SlotModel();
    copy->Setup(model, delay);
    // NOTE: the pool enabled the slot before it had its delay.
    copy->PlayEntrance();
    spawned_slots_.push_back(copy);
  }
  UpdateColors(MultipliersOf(slotModels), thresholds_, slot_count_);
}

void SlotController::UpdateMultipliersWith(const std::vector<SlotModel>& slotModels,
                                           std::optional<std::vector<float>> thresholds) {
  thresholds_ = std::move(thresholds);
  for (size_t i = 0; i < spawned_slots_.size(); ++i)
    spawned_slots_[i]->UpdateSlotData(i < slotModels.size() ? slotModels[i] : SlotModel());
  UpdateColors(MultipliersOf(slotModels), thresholds_, slot_count_);
}

size_t SlotController::BandOf(float multiplier, const std::vector<float>& sortedThresholds) {
  // upper_bound finds the first threshold strictly above the multiplier, so with {2, 10, 100} a 2
  // gives band 1 and a 100 gives band 3. Unsorted thresholds would break the search.
  return static_cast<size_t>(std::upper_bound(sortedThresholds.begin(), sortedThresholds.end(), multiplier) -
                             sortedThresholds.begin());
}

void SlotController::UpdateColors(const std::vector<float>& multipliers,
                                  const std::optional<std::vector<float>>& thresholds, int32_t slotCount) {
  std::vector<engine::Color> bodies;
  std::vector<engine::Color> texts;
  if (thresholds) {
    // Sorted as a copy because BandOf needs ascending order and callers may pass any.
    std::vector<float> sorted = *thresholds;
    std::sort(sorted.begin(), sorted.end());
    for (float m : multipliers) {
      // NOTE: a multiplier not below any threshold, or a band past the colours, takes the last colour
      // rather than none, so a misconfigured board still shows every slot.
      const size_t band = BandOf(m, sorted);
      const engine::Color body = nonGradientColors.empty()
                                     ? engine::Color::white()
                                     : nonGradientColors[std::min(band, nonGradientColors.size() - 1)];
      bodies.push_back(body);
      texts.push_back(band == 0 ? engine::Color::black() : engine::Color::white());
    }
  } else {
    // NOTE: with fewer than two gradient stops every slot is white.
    if (colors.size() >= 2) bodies = EngineUtils::GenerateGradientPoints(colors, slotCount);
    bodies.resize(static_cast<size_t>(std::max(slotCount, 0)), colors.empty() ? engine::Color::white() : colors.front());
    texts.assign(bodies.size(), engine::Color::white());
  }
  // With thresholds there is one colour per multiplier, so slots beyond the given models keep the
  // colour they had.
  for (size_t i = 0; i < spawned_slots_.size() && i < bodies.size(); ++i) spawned_slots_[i]->SetColor(bodies[i], texts[i]);
}

std::vector<float> SlotController::MultipliersOf(const std::vector<SlotModel>& models) {
  std::vector<float> multipliers;
  multipliers.reserve(models.size());
  for (const SlotModel& model : models) multipliers.push_back(model.Multiplier);
  return multipliers;
}

}  // namespace tovak::game
