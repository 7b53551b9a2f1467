/*
 * Two guided steps for the Plinko screen, both reading the slots that the shared slot controller
 * has spawned. One supplies the slots to light during risk selection; the other finds a charged
 * slot, lights it, describes its offer and then hands over one click action to wait on.
 */
#include "game/games/plinko/plinko_tutorials.h"

#include <memory>

#include "game/foundation/text/localization_utils.h"
#include "game/games/plinko/plinko_module.h"
#include "game/tutorial/click_action.h"
#include "game/tutorial/dialogue_types.h"

namespace tovak::game {

std::vector<engine::GameObject*> RiskSelectionTutorial::MultipliersToHighlight() const {
  std::vector<engine::GameObject*> slots;
  // An unset controller or a null slot adds nothing, so the list may be empty but holds no null
  // from a missing slot.
  if (!slotController) return slots;
  for (Slot* slot : slotController->SpawnedSlots())
    if (slot) slots.push_back(slot->gameObject());
  return slots;
}

game::TutorialType BasketWithAdsTutorial::TutorialType() const { return kBasketWithAdsTutorial; }

Slot* BasketWithAdsTutorial::ChargedSlot() const {
  if (!slotController) return nullptr;
  for (Slot* slot : slotController->SpawnedSlots())
    if (slot && slot->CurrentChargeState() == Slot::ChargeState::ChargeCompleted) return slot;
  return nullptr;
}

float BasketWithAdsTutorial::OfferedMultiplier(const Slot& slot) {
  // A slot without charge settings counts as bonus 1: multiplier 5 with bonus 3 offers 15, and
  // without settings 5.
  const float bonus = slot.GetChargeableSlot() ? slot.GetChargeableSlot()->BonusMultiplier : 1.0f;
  return slot.Multiplier() * bonus;
}

TutorialActionSequence BasketWithAdsTutorial::Build() {
  Slot* slot = ChargedSlot();
  if (!slot) co_return;  // the start condition asks for one; the charge may have gone meanwhile
  ApplyHighlight(slot->gameObject(), true);
  SetDescriptionWithPosition(LocalizationUtils::GetLocalizedString(kDescriptionKey, {OfferedMultiplier(*slot)}),
                             ScreenAnchorPreset::LowerCenter, {0, 230}, true, 75, true);
  // The slot may have no rewarded button; the action is then built with a null target.
  engine::GameObject* button = slot->RewardedButton() ? slot->RewardedButton()->gameObject() : nullptr;
  std::unique_ptr<ITutorialAction> click = std::make_unique<WaitForClickAction>(button, true, pointerArgs, true);
  co_yield std::move(click);
}

}  // namespace tovak::game
