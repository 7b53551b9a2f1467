#pragma once
// HiloPlayTutorial (type Play): the first-time tutorial of the Hi-Lo screen. It points at the play button
// (with its highlight objects), then, once the round has its card, shows the two guesses one after the
// other, the higher-or-same button and the lower-or-same button, each time waiting for the player to
// press it; the machine stays lifted above the dimmed background until the end. While it runs every step
// is won (the step's draw). Main thread only.

#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/tutorial/base_tutorial.h"
#include "game/tutorial/pointer_args.h"
#include "game/tutorial/tutorial_action.h"

namespace tovak::game {

class HiloPlayTutorial final : public BaseTutorial {
 public:
  static constexpr const char* kHigherOrSameKey = "HILO.TUTORIAL_HIGHER_OR_SAME";
  static constexpr const char* kLowerOrSameKey = "HILO.TUTORIAL_LOWER_OR_SAME";

  // ---- layout data
  engine::Ref<engine::GameObject> playButton;
  std::vector<engine::Ref<engine::GameObject>> highlightObjects;
  PointerArgsPtr pointerArgs = std::make_shared<PointerArgs>(TutorialPointerType::Hand, engine::Vector2{0, 0}, 90, -100, true,
                                                             ArrowPointerColor::Blue);
  engine::Ref<engine::GameObject> machine;
  engine::Ref<engine::GameObject> higherOrSameButton;
  engine::Ref<engine::GameObject> lowerOrSameButton;
  PointerArgsPtr betButtonPointerArgs;  // none: the guess steps show no pointer

  game::TutorialType TutorialType() const override { return game::TutorialType::Play; }
  TutorialActionSequence Build() override;

 private:
  std::unique_ptr<ITutorialAction> Guess(engine::GameObject* button, const char* key);
};

}  // namespace tovak::game
