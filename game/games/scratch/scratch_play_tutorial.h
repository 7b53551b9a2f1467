#pragma once
// ScratchPlayTutorial: the first-time tutorial of the scratch-card game (type Play). Once a card shows
// its hand, it lifts the hand and its highlighted objects above the dimmed background, shows its
// description at the bottom and waits until a card is played to its end (a discarded card does not
// count). A component of the scratch screen's layout. Main thread only.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/foundation/text/localization_utils.h"
#include "game/games/scratch/scratch_machine.h"
#include "game/tutorial/base_tutorial.h"

namespace tovak::game {

class ScratchPlayTutorial : public BaseTutorial {
 public:
  // ---- layout data
  engine::Ref<ScratchMachine> machine;
  std::vector<engine::Ref<engine::GameObject>> highlightObjects;
  LocalizedString tutorialDescription;
  engine::Vector2 descriptionOffset{0, 250};

  game::TutorialType TutorialType() const override { return TutorialType::Play; }
  TutorialActionSequence Build() override;

 private:
  // Lifts the hand and the highlighted objects and shows the description.
  void Present();
};

}  // namespace tovak::game
