/*
 * Adds two guided guesses after the inherited play steps. Build is a coroutine, so each guess sets
 * its highlight and text when the sequence is asked for that step, not up front.
 */
#include "game/games/hilo/hilo_play_tutorial.h"

#include <vector>

#include "game/foundation/text/localization_utils.h"
#include "game/tutorial/click_action.h"
#include "game/tutorial/dialogue_types.h"
#include "game/tutorial/wait_action.h"

namespace tovak::game {

// A null machine or button is left out of the highlight, but the button is passed to the wait
// action either way.
std::unique_ptr<ITutorialAction> HiloPlayTutorial::Guess(engine::GameObject* button, const char* key) {
  std::vector<engine::GameObject*> lifted;
  if (machine) lifted.push_back(machine.get());
  if (button) lifted.push_back(button);
  ApplyHighlight(lifted, true);
  if (descriptionText) SetDescriptionWithPosition(LocalizationUtils::GetLocalizedString(key), ScreenAnchorPreset::LowerCenter, {0, 300});
  return std::make_unique<WaitForClickAction>(button, true, betButtonPointerArgs, true);
}

TutorialActionSequence HiloPlayTutorial::Build() {
  // The parent's sequence lives in this coroutine's frame and must be drained before the first
  // guess.
  TutorialActionSequence play = PlayTutorial::Build();
  while (std::unique_ptr<ITutorialAction> step = play.Next()) co_yield std::move(step);
  co_yield std::make_unique<WaitForSecondsAction>(0.3f);
  co_yield Guess(higherOrSameButton.get(), kHigherOrSameKey);
  co_yield std::make_unique<WaitForSecondsAction>(1.0f);
  co_yield Guess(lowerOrSameButton.get(), kLowerOrSameKey);
  HideDescription();
}

}  // namespace tovak::game
