/*
 * Fills and clears the slots that show a round's won steps. CreateItems takes one pooled slot per
 * step and registers it under its index; TryNext runs the base's advance and then refreshes the
 * label. A slot's Setup has to come before MarkAchieved, because the stored arguments decide
 * whether the bet's sign shows.
 */
#include "game/games/hilo/hilo_history.h"

#include <string>

#include "game/foundation/text/format.h"
#include "game/games/hilo/hilo_cards.h"

namespace tovak::game {

void HiloHistoryItem::Setup(const Args& args) {
  setup_args_ = args;
  ResetItem();
}

void HiloHistoryItem::MarkAchieved(const AchievementArgs& args) {
  achievement_args_ = args;
  // An id outside 0 to 51 throws here, before the slot's look changes.
  const engine::Color color = HiloCards::ToColor(HiloCards::CalculateSuitType(args.CardId));
  if (rankText) {
    rankText->text = std::to_string(HiloCards::CalculateRank(args.CardId));
    rankText->color = color;
  }
  if (multiplierText) multiplierText->text = "x" + FormatValue(args.Multiplier, "0.00");
  if (activeOutlineImage) activeOutlineImage->color = color;
  indicatorStates.SetState(args.BetType);
  if (betIndicatorRoot) betIndicatorRoot->SetActive(setup_args_.IsNextExist);
  states.SetState(State::Achieved);
}

// Clears what is shown but keeps the stored achievement, so AchArgs describes the slot only while
// IsAchieved is true.
void HiloHistoryItem::ResetItem() {
  states.SetState(State::Empty);
  if (multiplierText) multiplierText->text.clear();
  if (rankText) {
    rankText->text.clear();
    rankText->color = engine::Color{1, 1, 1, 1};
  }
  if (activeOutlineImage) activeOutlineImage->color = engine::Color{1, 1, 1, 1};
  if (betIndicatorRoot) betIndicatorRoot->SetActive(false);
}

void HiloHistoryController::CreateItems(const Args& args) {
  BaseGameHistoryController::CreateItems(args);
  for (int32_t k = 0; k < args.ItemCount; ++k) {
    HiloHistoryItem* item = Pool().GetObject();
    if (!item) continue;
    // A reused slot may sit anywhere among its siblings; moving each to the end in turn puts them
    // in index order.
    item->transform()->SetAsLastSibling();
    item->Setup(HiloHistoryItemArgs{k < args.ItemCount - 1});
    RegisterItem(k, item);
  }
  if (lastMultiplierText) lastMultiplierText->text.clear();
}

void HiloHistoryController::TryNext(int32_t hitCount, const HiloHistoryItemAchievementArgs& args) {
  BaseGameHistoryController::TryNext(hitCount, args);
  // The label keeps its text when no slot is achieved.
  if (lastMultiplierText && LastAchievedItem()) lastMultiplierText->text = "x" + FormatValue(LastAchievedItem()->AchArgs().Multiplier, "0.00");
}

}  // namespace tovak::game
