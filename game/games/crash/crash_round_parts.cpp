/*
 * Supplies the payout arithmetic, the display texts and the option lists of a crash round.
 * CashOutProduct makes one float product, and RewardOfProduct and EarningText each take that
 * product, so the amount paid and the amount shown start from the same number. The functions that
 * read a FlightModel accept null and answer with a fallback. Nothing is stored here: resets and
 * reports leave through the event bus and the analytics factory.
 */
#include "game/games/crash/crash_round_parts.h"

#include <algorithm>

#include "game/foundation/text/culture.h"
#include "game/foundation/text/format.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/events/events.h"
#include "game/mainmenu/selection_controller.h"
#include "game/services/analytics/analytic_factory.h"

namespace tovak::game {

// ---- arithmetic and texts

CrashBoardSize BoardSizeFor(bool riskShown, bool boardShown) {
  // The result is used as a list index, so the enumerator values matter: the risk selector alone
  // gives index 2, the board selector alone index 1.
  if (riskShown && boardShown) return CrashBoardSize::Regular;
  if (riskShown) return CrashBoardSize::OnlyRiskSelection;
  if (boardShown) return CrashBoardSize::OnlyBoardSelection;
  return CrashBoardSize::Enlarged;
}

std::string MaxMultiplierText(float multiplier) { return Format("{0}x", {multiplier}, Culture::Invariant()); }

// A float holds whole numbers exactly only up to 16,777,216, so a larger bet may be rounded before
// it is multiplied. 1.25 times 150 gives 187.5, which RewardOfProduct pays as 187.
float CashOutProduct(float multiplier, int64_t bet) { return multiplier * static_cast<float>(bet); }

int64_t RewardOfProduct(float product) {
  // NOTE: a cast of a float outside the 64-bit range is undefined; no configured bet comes near it.
  constexpr float kLimit = 9.2e18f;
  // Written as a negated comparison so that NaN also ends here and pays 0, like zero and negative
  // products.
  if (!(product > 0)) return 0;
  // The limit lies just below 2^63, about 9.223e18, so the cast of the limit itself still fits.
  if (product >= kLimit) return static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(product);
}

std::string EarningText(float product) {
  return Format("+ {0}{1:N0}", {std::string(kGemSpriteTag), product}, Culture::Current());
}

void ApplyMachinePanelRect(GameControlGroup* panel, const std::vector<engine::Ref<engine::RectTransform>>& references,
                           engine::RectTransform* machinePanel) {
  SelectionController* selection = panel ? panel->GetSelectionController() : nullptr;
  if (!selection || !machinePanel) return;
  // This call changes the selectors as well as reporting them, so they are updated even when no
  // reference rect matches below.
  const auto [riskShown, boardShown] = selection->SetVisibilities();
  const auto index = static_cast<size_t>(BoardSizeFor(riskShown, boardShown));
  if (index >= references.size() || !references[index]) return;
  const engine::RectTransform* reference = references[index].get();
  machinePanel->SetAnchoredPosition(reference->anchoredPosition());
  machinePanel->SetSizeDelta(reference->sizeDelta());
}

std::vector<std::string> BoardDescriptionsOf(const FlightModel* model, int32_t riskIndex) {
  std::vector<std::string> descriptions;
  if (!model) return descriptions;
  // The board is used without a null check, so BoardAt must return one for every index below
  // BoardCount.
  for (int32_t b = 0; b < model->BoardCount(riskIndex); ++b) descriptions.push_back(MaxMultiplierText(model->BoardAt(riskIndex, b)->MaxMultiplier));
  return descriptions;
}

int32_t RiskOptionCountOf(const FlightModel* model) { return model ? std::max(model->RiskCount(), 1) : 1; }

int32_t BoardOptionCountOf(const FlightModel* model, int32_t riskIndex) {
  return model ? std::max(model->BoardCount(riskIndex), 1) : 1;
}

int32_t RewardedBetStartIndexOf(const FlightModel* model) { return model ? model->RewardedBetStartIndex : FlightModel::kNoRewardedBets; }

// Returns a copy; a missing model and a model without bets both give an empty list.
std::vector<int64_t> BetsOf(const FlightModel* model) { return model && model->BetAmounts ? *model->BetAmounts : std::vector<int64_t>{}; }

void ReportFlightRound(int64_t bet, bool rewarded, int64_t reward, int32_t riskIndex, int32_t boardIndex, float multiplier) {
  AnalyticFactory::Instance().Report(analytics::GameFinish{bet, rewarded, reward, riskIndex, boardIndex, multiplier, -1});
}

void ResetFlightBoardFeatures() {
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::LastUnlockedRiskIndexByBoard), nlohmann::json::array({0})));
  Raise(RiskFactorChangedEvent(0));
}

}  // namespace tovak::game
