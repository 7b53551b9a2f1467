/*
 * Turns a wheel's slices into chance rows and puts them on screen. BuildChanceInfoArgs sorts and
 * merges the slices into an insertion-ordered map, OnAfterShow keeps that map, and Populate gives
 * its entries pooled rows in turn. Awake makes the pool, so it has to run before the first show.
 */
#include "game/account/chance_info_panel.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "game/foundation/text/culture.h"
#include "game/foundation/text/format.h"
#include "game/foundation/text/number_utils.h"

namespace tovak::game {
namespace {

constexpr int32_t kMaxRows = 50;

}  // namespace

void ChanceInfoListItem::SetData(int32_t index, int64_t amount, float chance) {
  if (engine::Text* text = amountText.get()) text->text = "<sprite name=\"gem\">" + NumberUtils::ToAbbreviatedValue(amount);
  if (engine::Text* text = chanceText.get()) text->text = Format("{0}%", {chance}, Culture::Current());
  engine::Image* background = backgroundImage.get();
  if (background && !rowColors.empty()) {
    const int64_t count = static_cast<int64_t>(rowColors.size());
    // The second modulo keeps a negative index in range: with 2 colours, -1 gives ((-1 % 2) + 2) %
    // 2 = 1. The signed count matters, as an unsigned one would convert the index first.
    background->color = rowColors[static_cast<size_t>(((index % count) + count) % count)];
  }
}

void ChanceInfoPanel::Awake() {
  TovakBehaviour::Awake();
  pool_ = ObjectPool<ChanceInfoListItem>(listItemTemplate, contentParent.get(), 0, kMaxRows, true);
}

void ChanceInfoPanel::OnAfterShow(const std::any& param) {
  // The pointer form yields null on a wrong type, and the throw comes before args_ or the rows
  // change.
  const Args* args = std::any_cast<Args>(&param);
  if (!args) throw std::invalid_argument(Format("Argument of type {0} expected", {"Args"}));
  args_ = *args;
  Populate();
}

void ChanceInfoPanel::Populate() {
  pool_.ResetPool();
  int32_t index = 0;
  for (const auto& [amount, chance] : args_->ChancesByAmount) {
    // NOTE: past the pool's limit the oldest row is handed out again, so at most 50 rows show.
    if (ChanceInfoListItem* row = pool_.GetObject()) row->SetData(index, amount, chance);
    ++index;
  }
}

ChanceInfoPanel::Args BuildChanceInfoArgs(const WheelModel& wheel) {
  std::vector<const FortuneWheelItemModel*> items;
  items.reserve(wheel.Items.size());
  for (const FortuneWheelItemModel& item : wheel.Items) items.push_back(&item);
  std::stable_sort(items.begin(), items.end(), [](const FortuneWheelItemModel* a, const FortuneWheelItemModel* b) {
    return a->Reward.Value() > b->Reward.Value();
  });
  OrderedMap<int64_t, float> chances;
  // A new amount starts at 0 and takes its place in the order; a repeat only adds to it.
  for (const FortuneWheelItemModel* item : items) chances[item->Reward.Value()] += static_cast<float>(item->DisplayChance);
  return ChanceInfoPanel::Args(std::move(chances));
}

}  // namespace tovak::game
