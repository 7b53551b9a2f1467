/*
 * Computes cell-game payouts and drives the multiplier strip and payout controls of the panel.
 * HitController makes the strip's items from a list of multipliers, and each item fades its
 * colours through tweens that it keeps, so that it can stop them. The payout button's state and
 * amount are set in one call, using the same reward function.
 */
#include "game/games/cellgames/mine_game_control_group.h"

#include <cmath>
#include <string>

#include "engine/tween/ui_tweens.h"
#include "game/foundation/text/format.h"
#include "game/foundation/text/localization_utils.h"

namespace tovak::game {

// Halves go to the even neighbour: 10 x 1.25 = 12.5 pays 12, while 30 x 1.25 = 37.5 pays 38.
int64_t CellGameReward(int64_t bet, float multiplier) {
  const float product = static_cast<float>(bet) * multiplier;
  // Written as a negation so that a NaN product, for which every comparison is false, also pays 0.
  if (!(product > 0)) return 0;
  // NOTE: a float at or past 2^63 does not fit; no configured board comes near it.
  constexpr float kLimit = 9.2e18f;
  // Capped before the cast, because converting a float outside the 64-bit range to an integer is
  // undefined.
  if (product >= kLimit) return static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(std::nearbyint(product));  // the default rounding: halves to even
}

// ---- HitItem

void HitItem::Setup(const Args& args) {
  multiplier_ = args.Multiplier;
  if (hitCountText) hitCountText->text = LocalizationUtils::GetLocalizedString("MINE.HIT_ITEM.HIT_COUNT", {args.Hit});
  if (multiplierText) multiplierText->text = Format("x{0:0.##}", {args.Multiplier});
  if (engine::GameObject* root = ArrowRoot()) root->SetActive(args.IsNextExist);
  ResetItem();
}

void HitItem::MarkAchieved(const AchievementArgs& /*args*/) {
  achieved_ = true;
  // Tweens are kept so that a reset or destruction can stop a fade that is still running.
  if (hitCountText) tweens_.push_back(engine::tween::ColorTo(hitCountText.get(), boxActiveColor, kColorSeconds));
  if (background) tweens_.push_back(engine::tween::ColorTo(background.get(), boxActiveColor, kColorSeconds));
}

void HitItem::MarkSkipped() {
  if (arrow) tweens_.push_back(engine::tween::ColorTo(arrow.get(), arrowActiveColor, kColorSeconds));
}

void HitItem::ResetItem() {
  achieved_ = false;
  // Old fades are killed before new ones start; otherwise two tweens would write the same colour
  // and a reset item could end up lit.
  for (engine::Tween& tween : tweens_) tween.Kill();
  tweens_.clear();
  if (hitCountText) tweens_.push_back(engine::tween::ColorTo(hitCountText.get(), notActiveColor, kColorSeconds));
  if (background) tweens_.push_back(engine::tween::ColorTo(background.get(), notActiveColor, kColorSeconds));
  if (arrow) tweens_.push_back(engine::tween::ColorTo(arrow.get(), notActiveColor, kColorSeconds));
}

void HitItem::OnDestroy() {
  // Stopped before the item goes away, so that no fade goes on working on its texts and images.
  for (engine::Tween& tween : tweens_) tween.Kill();
  BaseGameHistoryItem::OnDestroy();
}

// ---- HitController

void HitController::CreateItems(const Args& args) {
  BaseGameHistoryController::CreateItems(args);
  const auto& multipliers = args.Multipliers;
  for (size_t i = 0; i < multipliers.size(); ++i) {
    // Skipped entries keep their place in the numbering: {0, 1.2, 1.5} gives items at indexes 1
    // and 2, showing hits 2 and 3.
    if (!(multipliers[i] > 0)) continue;
    HitItem* item = Pool().GetObject();
    if (!item) continue;
    item->Setup(HitItem::Args{static_cast<int32_t>(i) + 1, multipliers[i], i + 1 < multipliers.size()});
    RegisterItem(static_cast<int32_t>(i), item);
  }
  ResetItems();
}

// ---- MineGameControlGroup

void MineGameControlGroup::UpdatePayoutButton(bool gameInProgress, bool canPayout, std::optional<float> multiplier) {
  // A round not in progress wins over canPayout, so the button cannot become Ready outside a
  // round.
  const PayoutState state = !gameInProgress ? PayoutState::NotPlaying : canPayout ? PayoutState::Ready : PayoutState::Awaiting;
  payoutState.SetState(state);
  if (payoutButton) payoutButton->interactable = state == PayoutState::Ready;
  // Without a multiplier only the state changes, and the amount shown before stays.
  if (!multiplier || !payoutAmountText) return;
  const int64_t amount = canPayout ? CellGameReward(CurrentBet(), *multiplier) : 0;
  const std::string text = LocalizationUtils::GetLocalizedString(
      kTakeKey, {Format("{0}{1}", {std::string(LocalizationUtils::Gem), amount})});
  payoutAmountText->text = text;
  // Both labels get the same text, so the amount does not change when the panel switches between
  // its enabled and disabled look.
  if (payoutAmountTextDisabled) payoutAmountTextDisabled->text = text;
}

void MineGameControlGroup::UpdateBoardInfo(int32_t gemCount, int32_t bombCount) {
  if (gemCountText) gemCountText->text = std::to_string(gemCount);
  if (mineCountText) mineCountText->text = std::to_string(bombCount);
}

}  // namespace tovak::game
