#pragma once
// HiloPlayTutorial (type Play): the first-time tutorial of the Hi-Lo screen. It runs the play tutorial's
// steps (its highlight objects, then pointing at the play button until it is pressed), then, once the
// round has its card, shows the two guesses one after the other, the higher-or-same button and the
// lower-or-same button, each time waiting for the player to press it; the machine stays lifted above the
// dimmed background until the end. While it runs every step is won (the step's draw). Main thread only.

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "game/games/shared/play_tutorial_scripts.h"
#include "game/tutorial/pointer_args.h"
#include "game/tutorial/tutorial_action.h"

namespace tovak::game {

class HiloPlayTutorial final : public PlayTutorial {
 public:
  static constexpr const char* kHigherOrSameKey = "HILO.TUTORIAL_HIGHER_OR_SAME";
  static constexpr const char* kLowerOrSameKey = "HILO.TUTORIAL_LOWER_OR_SAME";

  // ---- layout data (playButton, highlightObjects and pointerArgs are the play tutorial's)
  engine::Ref<engine::GameObject> machine;
  engine::Ref<engine::GameObject> higherOrSameButton;
  engine::Ref<engine::GameObject> lowerOrSameButton;
  PointerArgsPtr betButtonPointerArgs;  // none: the guess steps show no pointer

  TutorialActionSequence Build() override;

 private:
  std::unique_ptr<ITutorialAction> Guess(engine::GameObject* button, const char* key);
};

}  // namespace tovak::game
