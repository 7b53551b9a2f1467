/*
 * Writes the round's state into the panel's labels, button groups and looks. The setters skip text
 * and group references that are unset, so a layout may leave those out. The two flags given to
 * SetInGameControls are also kept, so that callers can read them back.
 */
#include "game/games/hilo/hilo_control_group.h"

#include <string>

#include "game/foundation/text/format.h"
#include "game/foundation/text/localization_utils.h"
#include "game/foundation/text/number_utils.h"

namespace tovak::game {

void HiloGameControlGroup::SetInGameControls(bool claimEnabled, bool inGameEnabled, int64_t collectAmount) {
  // The gem sprite belongs to the amount, so zero or less drops both and leaves the caption's own
  // words.
  const std::string amount = collectAmount <= 0 ? std::string() : "<sprite name=\"gem\">" + NumberUtils::ToAbbreviatedValue(collectAmount);
  const std::string caption = LocalizationUtils::GetLocalizedString(kTakeKey, {amount});
  for (const auto& text : collectTexts)
    if (text) text->text = caption;
  for (const auto& group : inGameCanvasGroups)
    if (group) group->interactable = inGameEnabled;
  collectStates.SetState(claimEnabled ? CollectButtonState::Active : CollectButtonState::Inactive);
  in_game_enabled_ = inGameEnabled;
  claim_enabled_ = claimEnabled;
}

void HiloGameControlGroup::SetControlState(bool isGameRunning) {
  controlStates.SetState(isGameRunning ? HiloControlGroupState::InGame : HiloControlGroupState::Betting);
}

void HiloGameControlGroup::SetBets(const CardMovedNextEvent& e) {
  if (lowerOrSameBetText) lowerOrSameBetText->text = "x" + FormatValue(e.Bets.MultiplierOf(HiloBetType::LowerOrSame), "0.00");
  if (higherOrSameBetText) higherOrSameBetText->text = "x" + FormatValue(e.Bets.MultiplierOf(HiloBetType::HigherOrSame), "0.00");
  // The sides without a fitting card are tested first: a 1 gets LowerSame, a 13 gets HigherSame,
  // and other ranks fall through to the shared look.
  if (e.Bets.FittingOf(HiloBetType::LowerOrSame) == 0) betStates.SetState(HiloBetType::LowerSame);
  else if (e.Bets.FittingOf(HiloBetType::HigherOrSame) == 0) betStates.SetState(HiloBetType::HigherSame);
  else betStates.SetState(HiloBetType::HigherOrSame);
}

}  // namespace tovak::game
