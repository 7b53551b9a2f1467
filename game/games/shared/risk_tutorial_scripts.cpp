/*
 * Both sequences yield a wait for the machine before they touch the screen, and then a click step
 * as their last. Highlights, texts and the click target are therefore worked out after the first
 * step is over, from the state the screen has by then.
 */
#include "game/games/shared/risk_tutorial_scripts.h"

#include <memory>

#include "game/foundation/text/localization_utils.h"
#include "game/games/shared/tutorial_script_objects.h"
#include "game/tutorial/click_action.h"
#include "game/tutorial/dialogue_types.h"
#include "game/tutorial/wait_action.h"

namespace tovak::game {

namespace {

std::unique_ptr<ITutorialAction> WaitForMachine(const engine::Ref<BaseMachine>& machine) {
  // The lambda holds its own copy of the reference, since it is called after this function has
  // returned. A null machine counts as not ready, so the sequence stays at this step.
  return std::make_unique<WaitForConditionAction>([machine] { return machine && machine->IsReadyToUse(); });
}

}  // namespace

PointerArgsPtr DefaultRiskTutorialPointer() {
  return std::make_shared<PointerArgs>(TutorialPointerType::Hand, engine::Vector2{25, 0}, 90, 0, true, ArrowPointerColor::Blue);
}

// Goes through all items without stopping early, so a later match replaces an earlier one: for
// plain, rewarded, rewarded, plain it returns the third, and with none rewarded the fourth. Null
// items are skipped.
engine::GameObject* BaseRiskSelectionTutorial::Target() const {
  if (!selector) return nullptr;
  engine::GameObject* last = nullptr;
  engine::GameObject* rewarded = nullptr;
  for (const auto& item : selector->Items()) {
    if (!item) continue;
    last = item->gameObject();
    if (item->CurrentState() == BaseButtonRewardedSelectionItem::ButtonType::Rewarded) rewarded = last;
  }
  return rewarded ? rewarded : last;
}

TutorialActionSequence BaseRiskSelectionTutorial::Build() {
  std::unique_ptr<ITutorialAction> ready = WaitForMachine(machine);
  co_yield std::move(ready);
  // Without a selector there is nothing to highlight here, and Target() below gives null.
  if (selector) {
    std::vector<engine::GameObject*> buttons;
    for (const auto& item : selector->Items())
      if (item) buttons.push_back(item->gameObject());
    ApplyHighlight(buttons, true);
  }
  const std::vector<engine::GameObject*> multipliers = MultipliersToHighlight();
  if (!multipliers.empty()) ApplyHighlight(multipliers, false);
  if (anim) {
    SetActive(anim.get(), true);
    ApplyHighlight(anim.get(), true);
  }
  SetDescriptionWithPosition(LocalizationUtils::GetLocalizedString(kDescriptionKey), ScreenAnchorPreset::LowerCenter,
                             descriptionOffset, true, 75, true);
  // Target() is evaluated here, after the wait, so the items' states at this moment decide which
  // button is pointed at.
  std::unique_ptr<ITutorialAction> click = std::make_unique<WaitForClickAction>(Target(), true, pointerArgs, true);
  co_yield std::move(click);
}

TutorialActionSequence RiskPagingTutorial::Build() {
  std::unique_ptr<ITutorialAction> ready = WaitForMachine(machine);
  co_yield std::move(ready);
  ApplyHighlight(LiveObjects(staticHighlights), true);
  SetDescriptionWithPosition(LocalizationUtils::GetLocalizedString(tutorialDescription), ScreenAnchorPreset::LowerCenter,
                             {0, 250}, true, 75, true);
  std::unique_ptr<ITutorialAction> click = std::make_unique<WaitForClickAction>(clickTarget.get(), false, pointerArgs, true);
  co_yield std::move(click);
}

}  // namespace tovak::game
