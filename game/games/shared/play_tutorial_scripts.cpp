/*
 * Each Build prepares its screen first and then hands over a single click step, so the highlight
 * or description is in place before the click is awaited and nothing is left to do after it.
 */
#include "game/games/shared/play_tutorial_scripts.h"

#include <memory>

#include "game/foundation/text/localization_utils.h"
#include "game/games/shared/tutorial_script_objects.h"
#include "game/tutorial/click_action.h"
#include "game/tutorial/dialogue_types.h"

namespace tovak::game {

PointerArgsPtr DefaultTutorialHandPointer(engine::Vector2 offset, float radiusOffset) {
  // Makes a new object on each call, so changing one tutorial's pointer leaves the others' as they
  // are.
  return std::make_shared<PointerArgs>(TutorialPointerType::Hand, offset, 90, radiusOffset, true, ArrowPointerColor::Blue);
}

TutorialActionSequence PlayTutorial::Build() {
  ApplyHighlight(LiveObjects(highlightObjects), true);
  // NOTE: the step is made outside the coroutine's own expressions (g++ 12 and temporaries across yields).
  std::unique_ptr<ITutorialAction> click = std::make_unique<WaitForClickAction>(playButton.get(), true, pointerArgs, true);
  co_yield std::move(click);
}

TutorialActionSequence FreePlayTutorial::Build() {
  // The key is looked up when Build gets here, so tutorialDescription must be set before then.
  SetDescriptionWithPosition(LocalizationUtils::GetLocalizedString(tutorialDescription), ScreenAnchorPreset::LowerCenter,
                             descriptionOffset, true, 75, true);
  std::unique_ptr<ITutorialAction> click = std::make_unique<WaitForClickAction>(freePlayButton.get(), true, pointerArgs, true);
  co_yield std::move(click);
}

}  // namespace tovak::game
